#pragma once
// Runs the built scraper binary as a process of its own, for tests of the whole program.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestWorld.h"

namespace testing_support {

struct ProcessResult {
    int status = -1;  // the exit status; -1 when the process did not exit by itself
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs `prefix scraper args` (shell words; `prefix` may put a wrapper such as xvfb-run in
// front) with no standard input, its output kept in files under `tmp`.
ProcessResult RunScraperProcess(const std::string& args, const TempDir& tmp, const std::string& prefix = "");

// Starts `scraper args --data-dir dir/data` in the background, with no standard input and its
// output in dir/stdout and dir/stderr; its process id, or -1 when it could not be started.
pid_t SpawnScraper(std::vector<std::string> args, const std::filesystem::path& dir);

// The whole content of a file; empty when it cannot be read.
std::string Slurp(const std::filesystem::path& path);

}  // namespace testing_support

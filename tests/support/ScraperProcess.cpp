/*
 * Starts the scraper from the build directory in two ways: through the shell, waiting for the end
 * and reading the output back, or with posix_spawn, leaving the running process to the caller.
 */
#include "ScraperProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {

ProcessResult RunScraperProcess(const std::string& args, const TempDir& tmp, const std::string& prefix) {
    const std::filesystem::path out = tmp.path() / "stdout", err = tmp.path() / "stderr";
    // The shell splits `prefix` and `args` into words, so a caller must quote an argument that
    // holds spaces.
    const std::string cmd = prefix + (prefix.empty() ? "" : " ") + std::string(SCRAPER_BINARY_DIR) + "/scraper " +
                            args + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    const int raw = std::system(cmd.c_str());
    // The raw value is a wait status, not the exit code: on Linux an exit with 1 arrives as 256
    // and is unpacked to 1 here.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

pid_t SpawnScraper(std::vector<std::string> args, const std::filesystem::path& dir) {
    args.insert(args.begin(), std::string(SCRAPER_BINARY_DIR) + "/scraper");
    args.push_back("--data-dir");
    args.push_back((dir / "data").string());
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, so the vector must not grow after this loop.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn returns its error number, and `pid` is not to be relied on after a failure.
    return rc == 0 ? pid : -1;
}

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support

#pragma once
// The headless runner: the game without window or sound, on the fixed 1/60 s clock, with
// recording backends, for tests, benchmarks and bots.

#include <iosfwd>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace platform {
class World;
}

namespace game {

// Exit statuses of scraper.
constexpr int kExitOk = 0;
constexpr int kExitRunFailed = 1;  // an error while the game ran
constexpr int kExitBadSetup = 2;   // a bad argument, input file, data directory or start scene
constexpr int kExitSaveFailed = 3; // the progress could not be saved at exit

// Runs `line.frames` / `line.seconds` of the game headless, then commits the store and, with
// --dump-store, prints it to `out` as JSON (keys sorted). Errors are one line on `err`.
int RunHeadless(const CommandLine& line, std::ostream& out, std::ostream& err);

// "player at (x, y, z)" on `err`: where the run left the vehicle (nothing without one).
void ReportPlayer(const platform::World& world, std::ostream& err);

// Plays in the window (the scraper binary passes RunWindowed; see WindowedRunner.h).
using WindowedRun = int (*)(const CommandLine& line, std::ostream& out, std::ostream& err);

// The whole program: parses `args` (after the program name) and runs headless, or in the
// window through `windowed` (null: headless with a note, for builds without the window).
int RunScraper(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               WindowedRun windowed = nullptr);

}  // namespace game

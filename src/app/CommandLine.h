#pragma once
// The scraper command line, parsed into a struct. See Usage() and README.md.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ads/LocalAdNetworkSettings.h"
#include "platform/log/Log.h"

namespace game {

struct CommandLine {
    bool headless = false;          // --headless: no window, no sound, the fixed 1/60 s clock
    std::optional<long long> frames;// --frames N
    std::optional<double> seconds;  // --seconds S (game time at 60 frames a second)
    std::optional<double> pace;     // --pace F: a headless run plays at most F game seconds a second
    std::string dataDir;            // --data-dir DIR: where the progress store lives
    unsigned long long seed = 1;    // --seed N
    std::string assetsDir;          // --assets DIR: scenes, sounds, sprites and settings
    bool assetsGiven = false;       // --assets was on the command line
    int scene = 0;                  // --scene N: index in the scene list to start at
    bool dumpStore = false;         // --dump-store: the store as JSON on stdout at exit
    std::string inputFile;          // --input FILE: scripted pointer and stick (empty: none)
    std::string screenshot;         // --screenshot FILE: a PNG of the last frame (window only)
    int windowWidth = 540;          // --window WxH: the window's size in pixels (window only)
    int windowHeight = 960;
    platform::LocalAdNetworkSettings ads;  // --ads KEY=VALUE,...: how the local ad network behaves
    bool autoplay = false;          // --autoplay: the bot plays
    std::optional<int> autoplayLevels;  // --autoplay-levels N: stop after N cleared levels
    std::string autoplayReport;     // --autoplay-report FILE: the bot's figures as JSON lines
    std::string autoplayProfile = "best";  // --autoplay-profile casual|thrifty|best: the kind of player
    bool demo = false;              // --demo: start in the render check scene built in code
    platform::LogLevel logLevel = platform::LogLevel::Warning;  // --log LEVEL: least level the terminal shows
    bool help = false;              // --help
    bool dataDirGiven = false;      // --data-dir was on the command line
    std::string replayFile;         // --replay FILE: play a session's recording (empty: none)
    std::string bugReport;          // --bug-report OUT.tar.gz: pack the last recording, log and store
    bool watch = false;             // --watch: reload the level when its scene file changes
};

// Longest autoplay run without --frames or --seconds, game seconds.
constexpr double kAutoplayLimitSeconds = 4 * 3600.0;

// Length of a run when neither --frames nor --seconds is given.
constexpr double kDefaultRunSeconds = 10.0;
// Longest run --seconds and --frames allow (about 11 days of game time), so that the frame
// count neither overflows nor outlasts the machine.
constexpr double kMaxRunSeconds = 1'000'000.0;
constexpr long long kMaxRunFrames = 60'000'000;
// Fastest --pace: game seconds a second of the clock.
constexpr double kMaxPace = 1'000'000.0;

// Defaults that come from the environment and the installation.
struct CommandLineDefaults {
    std::string dataDir;    // empty when there is no home to put it in
    std::string assetsDir;
};
// $XDG_DATA_HOME/scraper or ~/.local/share/scraper; assets/ next to the binary or in
// ../share/scraper beside it when installed, else the source tree's assets/.
CommandLineDefaults DefaultsFromEnvironment();

// A bad command line; what() is one line.
struct CommandLineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name; throws CommandLineError.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const CommandLineDefaults& defaults);

// Number of frames the run lasts (--frames, else --seconds at 60 a second rounded up, else
// kDefaultRunSeconds).
long long FramesToRun(const CommandLine& line);

// The --help text.
std::string Usage();

}  // namespace game

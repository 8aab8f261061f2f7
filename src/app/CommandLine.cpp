/*
 * Turns the program's arguments into a CommandLine in two stages: a loop that reads one option at
 * a time and checks its value alone, then a set of checks on which options go together. The Parse
 * helpers each handle one kind of value and throw CommandLineError with a one-line message, the
 * error a caller of ParseCommandLine has to catch for bad usage. DefaultsFromEnvironment is meant
 * to run first, since its directories are what the parser starts from. FramesToRun turns the
 * parsed length of a run into a number of frames.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/core/NumberText.h"
#include "platform/log/SystemLog.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Accepts text only if from_chars reads all of it: "12x" stops before the end, "" and "+5" give an
// error, and so does a number too large for T. For an unsigned T a minus sign is refused as well.
// The option's name is passed in only for the message.
template <class T>
T ParseInteger(const std::string& option, const std::string& text, T min) {
    T v{};
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || text.empty() || v < min)
        throw CommandLineError(option + " needs a whole number of at least " + std::to_string(min) + ", not '" + text + "'");
    return v;
}

// "WxH", each side 64 .. 8192 pixels.
void ParseWindowSize(const std::string& text, int& width, int& height) {
    // The split is at the first 'x', so "720x960x2" leaves "960x2" for the height, which
    // ParseInteger then refuses.
    const auto x = text.find('x');
    const std::string bad = "--window needs WIDTHxHEIGHT in pixels (64 to 8192 each), e.g. 720x960, not '" + text + "'";
    if (x == std::string::npos) throw CommandLineError(bad);
    // The error from ParseInteger speaks of one whole number; it is replaced so that the user sees
    // the whole WIDTHxHEIGHT form and the allowed range.
    try {
        width = ParseInteger<int>("--window", text.substr(0, x), 64);
        height = ParseInteger<int>("--window", text.substr(x + 1), 64);
    } catch (const CommandLineError&) {
        throw CommandLineError(bad);
    }
    if (width > 8192 || height > 8192) throw CommandLineError(bad);
}

double ParseSeconds(const std::string& text) {
    double v = 0.0;
    // NaN compares false with every bound, so the range tests alone would let it through; isfinite
    // stops it, and infinity too.
    if (!platform::ParseDouble(text, v) || !std::isfinite(v) || v < 0.0)
        throw CommandLineError("--seconds needs a number of seconds of at least 0, not '" + text + "'");
    // The limit has its own message, so a number that is well formed but too long a run is not
    // reported as malformed. The cast prints 1000000 where to_string of a double would add six
    // decimals.
    if (v > kMaxRunSeconds)
        throw CommandLineError("--seconds allows at most " + std::to_string(static_cast<long long>(kMaxRunSeconds)) +
                               " seconds, not '" + text + "'");
    return v;
}

// Game seconds per second of the clock, above 0 and at most kMaxPace.
double ParsePace(const std::string& text) {
    double v = 0.0;
    // Zero is refused here, unlike in ParseSeconds: a run of no length makes sense, a pace of
    // nothing would never get on.
    if (!platform::ParseDouble(text, v) || !std::isfinite(v) || v <= 0.0 || v > kMaxPace)
        throw CommandLineError("--pace needs game seconds a second, above 0 and at most " +
                               std::to_string(static_cast<long long>(kMaxPace)) + ", not '" + text + "'");
    return v;
}

// The limit matches that of --seconds: 1,000,000 seconds at 60 frames each are the same 60,000,000
// frames, so change kMaxRunFrames and kMaxRunSeconds together.
long long ParseFrames(const std::string& text) {
    const long long frames = ParseInteger<long long>("--frames", text, 0);
    if (frames > kMaxRunFrames)
        throw CommandLineError("--frames allows at most " + std::to_string(kMaxRunFrames) + " frames, not '" + text + "'");
    return frames;
}

// /proc/self/exe is Linux's link to the running binary, so the result does not depend on the
// working directory or on how the program was started. Where the link cannot be read the path is
// empty, and the caller keeps its fallback.
fs::path ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// A replay takes the start of the session from its recording, and a bug report is a run of
// its own.
void CheckReplayOptions(const CommandLine& line, const std::vector<std::string>& given) {
    // Looks at the options as typed, not at the parsed fields, because many fields have defaults:
    // "--seed 1" is refused although it leaves the seed as it was. The message names the first
    // clash in the order of the refused list.
    auto check = [&](const std::string& mode, std::initializer_list<const char*> refused) {
        for (const char* option : refused)
            if (std::find(given.begin(), given.end(), option) != given.end())
                throw CommandLineError(mode + " and " + option + " do not go together");
    };
    // --headless, --frames and --seconds are not in the list, so they can be combined with a
    // replay.
    if (!line.replayFile.empty())
        check("--replay", {"--input", "--autoplay", "--demo", "--scene", "--seed", "--ads", "--screenshot", "--watch",
                           "--bug-report", "--pace"});
    // The pair --replay and --bug-report is already refused above, so it is not repeated here.
    if (!line.bugReport.empty())
        check("--bug-report", {"--headless", "--input", "--autoplay", "--demo", "--scene", "--seed", "--ads",
                               "--screenshot", "--watch", "--frames", "--seconds", "--pace", "--dump-store"});
    if (line.watch && line.headless) throw CommandLineError("--watch needs the window; drop --headless");
}

}  // namespace

// Finds the data directory from the environment and the assets from where the binary lies. Nothing
// here fails: without a usable variable dataDir stays empty, and ParseCommandLine complains only
// if --data-dir is missing too.
CommandLineDefaults DefaultsFromEnvironment() {
    CommandLineDefaults d;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An XDG_DATA_HOME that is empty or relative is ignored, and HOME gets its turn.
    if (xdg && fs::path(xdg).is_absolute()) d.dataDir = (fs::path(xdg) / "scraper").string();
    else if (home && *home) d.dataDir = (fs::path(home) / ".local/share/scraper").string();

    // The source tree is the fallback, set first so that the early return below and a search
    // without a find both leave a value in place.
    d.assetsDir = SCRAPER_SOURCE_ASSETS;
    const fs::path exeDir = ExecutableDir();
    if (exeDir.empty()) return d;
    std::error_code ec;
    // The first directory that exists wins, so assets beside the binary go before the shared ones.
    // For a binary in /usr/bin the second candidate is /usr/bin/../share/scraper/assets, which is
    // then tidied to /usr/share/scraper/assets.
    for (const fs::path& installed : {exeDir / "assets", exeDir / "../share/scraper/assets"}) {
        if (fs::is_directory(installed, ec)) {
            d.assetsDir = fs::weakly_canonical(installed, ec).string();
            break;
        }
    }
    return d;
}

// Reads the arguments from left to right, so for an option with a single value the last one given
// counts. A bad value throws at once; clashes between options are looked at only after the loop,
// which makes their order on the line irrelevant.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const CommandLineDefaults& defaults) {
    CommandLine line;
    line.dataDir = defaults.dataDir;
    line.assetsDir = defaults.assetsDir;
    // These flags record that an option was typed, which the value cannot tell: "--window 540x960"
    // and "--autoplay-profile best" equal the defaults but must still meet the checks below.
    bool dataDirGiven = false;
    bool windowGiven = false;
    bool profileGiven = false;
    std::vector<std::string> given;  // the options, in order
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> inlineValue;
        // Splits "--name=value" at the first '=', so "--ads=fill=1,close=6" gives the option --ads
        // with the value "fill=1,close=6". Arguments without the two dashes are left whole.
        if (const auto eq = option.find('='); option.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = option.substr(eq + 1);
            option.erase(eq);
        }
        // Gives the inline value, or else takes the next argument and moves i past it, so that the
        // loop does not read it as an option. Call it once per option: a second call would swallow
        // another argument. The next argument is taken even if it starts with a dash, so "--seed
        // -1" gets the message about whole numbers.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw CommandLineError(option + " needs a value");
            return args[++i];
        };
        // Returns true so that a flag is set in one expression, and refuses "--headless=no", which
        // would otherwise turn the flag on.
        auto flag = [&] {
            if (inlineValue) throw CommandLineError(option + " takes no value");
            return true;
        };
        // Stored after the value is cut off, so "--seed=5" is found as "--seed" by
        // CheckReplayOptions.
        given.push_back(option);
        if (option == "--headless") line.headless = flag();
        else if (option == "--dump-store") line.dumpStore = flag();
        else if (option == "--help" || option == "-h") line.help = flag();
        else if (option == "--demo") line.demo = flag();
        else if (option == "--autoplay") line.autoplay = flag();
        else if (option == "--watch") line.watch = flag();
        else if (option == "--replay" || option == "--bug-report") {
            // An empty name is refused because an empty field means that the option was not given;
            // "--replay=" would otherwise start an ordinary run.
            std::string& file = option == "--replay" ? line.replayFile : line.bugReport;
            file = value();
            if (file.empty()) throw CommandLineError(option + " needs a file");
        }
        else if (option == "--autoplay-levels") line.autoplayLevels = ParseInteger<int>(option, value(), 1);
        else if (option == "--autoplay-profile") {
            line.autoplayProfile = value();
            if (line.autoplayProfile != "casual" && line.autoplayProfile != "thrifty" && line.autoplayProfile != "best")
                throw CommandLineError("--autoplay-profile needs casual, thrifty or best, not '" + line.autoplayProfile + "'");
            profileGiven = true;
        }
        else if (option == "--autoplay-report") {
            line.autoplayReport = value();
            if (line.autoplayReport.empty()) throw CommandLineError("--autoplay-report needs a file");
        }
        else if (option == "--frames") line.frames = ParseFrames(value());
        else if (option == "--seconds") line.seconds = ParseSeconds(value());
        else if (option == "--pace") line.pace = ParsePace(value());
        else if (option == "--seed") line.seed = ParseInteger<unsigned long long>(option, value(), 0);
        else if (option == "--scene") line.scene = ParseInteger<int>(option, value(), 0);
        else if (option == "--data-dir") {
            line.dataDir = value();
            dataDirGiven = true;
            if (line.dataDir.empty()) throw CommandLineError("--data-dir needs a directory");
        } else if (option == "--assets") {
            line.assetsDir = value();
            line.assetsGiven = true;
            if (line.assetsDir.empty()) throw CommandLineError("--assets needs a directory");
        } else if (option == "--input") {
            line.inputFile = value();
            if (line.inputFile.empty()) throw CommandLineError("--input needs a file");
        } else if (option == "--log") {
            const std::string level = value();
            if (!platform::ParseLogLevel(level, line.logLevel))
                throw CommandLineError("--log needs info, warning or error, not '" + level + "'");
        } else if (option == "--screenshot") {
            line.screenshot = value();
            if (line.screenshot.empty()) throw CommandLineError("--screenshot needs a file");
        } else if (option == "--window") {
            ParseWindowSize(value(), line.windowWidth, line.windowHeight);
            windowGiven = true;
        } else if (option == "--ads") {
            // The ad settings have an error type of their own; it is converted so that callers
            // need to catch only CommandLineError.
            try {
                line.ads = platform::ParseLocalAdNetworkSettings(value(), line.ads);
            } catch (const platform::AdSettingsError& e) {
                throw CommandLineError(e.what());
            }
        } else if (option.rfind("-", 0) == 0) {
            // This test has to stay behind all the known options, as each of them starts with a
            // dash too.
            throw CommandLineError("unknown option " + option);
        } else {
            throw CommandLineError("unexpected argument '" + option + "'");
        }
    }
    // Help skips the checks below, so it works without HOME and beside options that clash. A bad
    // option or value in the loop has still thrown before this point.
    if (line.help) return line;
    // These are optionals, so the test is whether they were given: "--frames 0 --seconds 5" is
    // refused too.
    if (line.frames && line.seconds) throw CommandLineError("give --frames or --seconds, not both");
    if (line.autoplay && !line.inputFile.empty()) throw CommandLineError("give --autoplay or --input, not both");
    // The profile needs its flag here because the field is never empty; the number of levels and
    // the report file show by themselves whether they were given.
    if (!line.autoplay && (line.autoplayLevels || !line.autoplayReport.empty() || profileGiven))
        throw CommandLineError("--autoplay-levels, --autoplay-profile and --autoplay-report need --autoplay");
    if (line.headless && !line.screenshot.empty())
        throw CommandLineError("--screenshot needs the window; drop --headless");
    if (line.headless && windowGiven) throw CommandLineError("--window needs the window; drop --headless");
    if (line.pace && !line.headless) throw CommandLineError("--pace needs --headless (the window plays at the clock's pace)");
    CheckReplayOptions(line, given);
    line.dataDirGiven = dataDirGiven;
    // An empty directory that was typed has already been refused in the loop, so this is the case
    // of no default and no option.
    if (!dataDirGiven && line.dataDir.empty())
        throw CommandLineError("no data directory: HOME is not set; give --data-dir DIR");
    return line;
}

long long FramesToRun(const CommandLine& line) {
    if (line.frames) return *line.frames;
    const double seconds = line.seconds.value_or(kDefaultRunSeconds);
    // Part of a frame counts as a whole one: 0.051 seconds are 3.06 frames and give 4. The small
    // amount taken off keeps a product that rounding has pushed a hair above a whole number from
    // gaining a frame; 10 seconds stay at 600.
    return static_cast<long long>(std::ceil(seconds * 60.0 - 1e-9));
}

// The defaults in this text are typed by hand: 10 seconds repeats kDefaultRunSeconds, and 540x960,
// seed 1 and scene 0 repeat the fields of CommandLine. Change them together, and add new options
// of the parser here.
std::string Usage() {
    return "usage: scraper [--headless] [options]\n"
           "  (without --headless: plays in a window; close it or press Escape to quit)\n"
           "  --headless         run without window or sound on the fixed 1/60 s clock\n"
           "  --frames N         run N frames, then quit\n"
           "  --seconds S        run S seconds of game time (60 frames a second), then quit\n"
           "                     (without either: 10 seconds)\n"
           "  --pace F           (headless) play at most F game seconds a second of the clock,\n"
           "                     e.g. --pace 1000; without it as fast as the machine goes\n"
           "  --data-dir DIR     where the progress store lives (default $XDG_DATA_HOME/scraper\n"
           "                     or ~/.local/share/scraper)\n"
           "  --assets DIR       where scenes, sounds, sprites and settings are read from\n"
           "  --scene N          start at scene N of the scene list (default 0)\n"
           "  --seed N           seed of the random numbers (default 1)\n"
           "  --input FILE       scripted pointer and stick input (format in README.md)\n"
           "  --dump-store       print the progress store as JSON on stdout at exit\n"
           "  --screenshot FILE  write a PNG of the last frame, then quit (window only;\n"
           "                     with --frames N: after frame N)\n"
           "  --window WxH       the window's size in pixels (default 540x960), e.g. 720x960\n"
           "                     for a tablet's shape\n"
           "  --ads K=V,...      how the local ad network behaves (fill, latency, init, error,\n"
           "                     displayfail, watch, close, revenue, second; see README.md),\n"
           "                     e.g. --ads fill=1,latency=0.5,close=6\n"
           "  --autoplay         a bot plays (stick and taps): every level, then the first\n"
           "                     again; the run ends there unless --frames or --seconds\n"
           "  --autoplay-levels N  end the autoplay run after N cleared levels\n"
           "  --autoplay-report FILE  one JSON line per cleared level (and money samples)\n"
           "  --autoplay-profile P  the kind of player the bot is: best (the default), casual (reacts\n"
           "                       slower, drives less straight, takes every offer) or thrifty (never\n"
           "                       watches an ad)\n"
           "  --demo             start in the render check scene built in code\n"
           "  --replay FILE      play a session's recording (from the data directory's\n"
           "                     recordings/), headless with --headless, else in the window\n"
           "  --bug-report OUT.tar.gz  pack the last recording, the log and the store\n"
           "  --watch            reload the level when its scene file changes (window)\n"
           "  --log LEVEL        least level of log entries shown on the terminal: info,\n"
           "                     warning (default) or error; every entry also goes to\n"
           "                     scraper.log in the data directory\n"
           "  --help             this text\n"
           "\n"
           "Exit status: 0 done; 1 an error while the game ran; 2 a bad argument, input file,\n"
           "data directory or start scene; 3 the progress of the session could not be saved.\n";
}

}  // namespace game

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "ScraperProcess.h"

using testing_support::Slurp;
using testing_support::ProcessResult;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

ProcessResult RunScraper(const std::string& args, const TempDir& tmp) { return testing_support::RunScraperProcess(args, tmp); }

int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(ScraperTest, BadSetupGivesOneErrorLineAndStatus2) {
    TempDir tmp;
    std::ofstream(tmp.path() / "bad-input.txt") << "0 hold 1 2\n1 fly\n";
    std::ofstream(tmp.path() / "file") << "x";
    fs::create_directories(tmp.path() / "not-assets");
    const std::string d = " --data-dir '" + (tmp.path() / "data").string() + "'";
    const struct {
        std::string args;
        std::string fragment;
    } cases[] = {
        {"--headless --bogus", "unknown option --bogus"},
        {"--headless --frames ten" + d, "--frames needs a whole number"},
        {"--headless --frames 5 --data-dir '" + (tmp.path() / "file" / "sub").string() + "'", "data directory"},
        {"--headless --frames 5 --input '" + (tmp.path() / "bad-input.txt").string() + "'" + d, "bad-input.txt:2: unknown word 'fly'"},
        {"--headless --frames 5 --input '" + (tmp.path() / "none.txt").string() + "'" + d, "cannot read input file"},
        {"--headless --frames 5 --ads fill=3" + d, "--ads fill needs a number from 0 to 1, not '3'"},
        {"--headless --frames 5 --input '" + tmp.path().string() + "'" + d, "is not a file"},
        {"--headless --seconds 1e300" + d, "--seconds allows at most"},
        {"--headless --seconds 1e17" + d, "--seconds allows at most"},
        {"--headless --frames 5 --assets '" + (tmp.path() / "not-assets").string() + "'" + d,
         "not-assets is not an assets directory: it has no scenes/list.json, resources/BrindleSDK/Settings.json"},
        {"--headless --frames 5 --assets '" + (tmp.path() / "file").string() + "'" + d, "is a file, not a directory"},
        {"--headless --frames 5 --assets '" + (tmp.path() / "none").string() + "'" + d, "none does not exist"},
        // Checked before the window opens and the frames run (whatever display there is).
        {"--frames 5 --screenshot /nonexistent/x.png" + d,
         "cannot write the screenshot /nonexistent/x.png: the directory /nonexistent does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ProcessResult r = RunScraper(c.args, tmp);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

// A DISPLAY with no X server behind it: one clear line, nothing from the libraries below.
TEST(ScraperTest, ADisplayWithoutAnXServerGivesOneClearLine) {
    TempDir tmp;
    int unused = 4000;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
    const ProcessResult r = testing_support::RunScraperProcess(
        "--frames 5 --data-dir '" + (tmp.path() / "data").string() + "'", tmp,
        "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:" + std::to_string(unused));
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("no X server answers on DISPLAY=:" + std::to_string(unused)), std::string::npos) << r.err;
}

// The installed game (bin/, share/scraper/) runs from any directory on its installed assets.
TEST(ScraperTest, TheInstalledGameRunsFromAnyDirectoryOnItsInstalledAssets) {
    TempDir tmp;
    const fs::path prefix = tmp.path() / "prefix";
    const std::string install = "cmake --install '" + std::string(SCRAPER_BINARY_DIR) + "' --prefix '" +
                                prefix.string() + "' >'" + (tmp.path() / "install.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << Slurp(tmp.path() / "install.log");
    const fs::path game = prefix / "bin/scraper";
    ASSERT_TRUE(fs::is_regular_file(game));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/scraper/assets/scenes/list.json"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/scraper/tools/core_loop_input.txt"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/doc/scraper/README.md"));
    const fs::path elsewhere = tmp.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string run = "cd '" + elsewhere.string() + "' && '" + game.string() +
                            "' --headless --scene 2 --seconds 3 --data-dir data --dump-store --input '" +
                            (prefix / "share/scraper/tools/core_loop_input.txt").string() + "'";
    const std::string out = (tmp.path() / "out.json").string(), err = (tmp.path() / "err.txt").string();
    ASSERT_EQ(std::system((run + " >'" + out + "' 2>'" + err + "'").c_str()), 0) << Slurp(err);
    EXPECT_EQ(nlohmann::json::parse(Slurp(out))["Level"], 2);
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "data/progress.sqlite"));
    // It read the installed assets, not the source tree's.
    fs::remove(prefix / "share/scraper/assets/scenes/list.json");
    ASSERT_NE(std::system((run + " >'" + out + "' 2>'" + err + "'").c_str()), 0);
    EXPECT_NE(Slurp(err).find((prefix / "share/scraper/assets").string() + " is not an assets directory"),
              std::string::npos)
        << Slurp(err);
}

TEST(ScraperTest, HeadlessRunDumpsTheStoreAsJson) {
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    std::ofstream(tmp.path() / "input.txt") << "# press and drive\n0.1 hold 540 300 stick 0 1\n0.5 release\n";
    const ProcessResult r = RunScraper("--headless --scene 2 --frames 60 --data-dir '" + data.string() + "' --input '" +
                                 (tmp.path() / "input.txt").string() + "' --seed 5 --dump-store",
                             tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(nlohmann::json::parse(r.out).is_object()) << r.out;
    EXPECT_TRUE(fs::is_regular_file(data / "progress.sqlite"));

    // Held back to the clock (60 frames at 10 game seconds a second: a tenth of a second), the
    // run is the same run.
    const fs::path paced = tmp.path() / "paced";
    const ProcessResult p = RunScraper("--headless --scene 2 --frames 60 --pace 10 --data-dir '" + paced.string() + "' --input '" +
                                           (tmp.path() / "input.txt").string() + "' --seed 5 --dump-store",
                                       tmp);
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.out, r.out);
    ASSERT_NE(r.err.find("player at"), std::string::npos) << r.err;
    EXPECT_EQ(p.err.substr(p.err.find("player at")), r.err.substr(r.err.find("player at")));
}

TEST(ScraperTest, FreshRunStartsTheFirstLevelAndReportsItOnce) {
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    // A tap where the consent panel's agree button is, once the 4 s intro is over.
    std::ofstream(tmp.path() / "agree.txt") << "4.2 hold 540 710\n4.3 release\n";
    const std::string args = "--headless --seconds 6 --data-dir '" + data.string() + "' --dump-store --input '" +
                             (tmp.path() / "agree.txt").string() + "'";
    const nlohmann::json agreed = {{"GDPR", 1}, {"Level", 2}, {"Level1ShredderMoneySpawner", 0}, {"LevelCapacity", 1},
                                  {"LevelPower", 1}, {"LevelSpeed", 1}};
    for (int run = 0; run < 2; ++run) {  // the second run resumes the saved level: no new start event
        SCOPED_TRACE(run);
        const ProcessResult r = RunScraper(args, tmp);
        ASSERT_EQ(r.status, 0) << r.err;
        // The upgrade stations write their level (1) when they first draw. The first run agrees to consent; the second asks no more, and its tap falls on the
        // loader resuming the level.
        EXPECT_EQ(nlohmann::json::parse(r.out), agreed);
        std::ifstream events(data / "progression_events.jsonl");
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(events, line);) lines.push_back(nlohmann::json::parse(line));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["status"], "start");
        EXPECT_EQ(lines[0]["progression"], "level0002");
    }
}

TEST(ScraperTest, HelpListsEveryOption) {
    TempDir tmp;
    const ProcessResult r = RunScraper("--help", tmp);
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--headless", "--frames", "--seconds", "--data-dir", "--assets", "--scene", "--seed",
                               "--input", "--dump-store", "--ads"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace

namespace {

// Pushes the stick (the down arrow) for two seconds from t = 1 on the first level, where the
// vehicle starts at the origin facing +z with a speed of 5; nothing lies behind it.
TEST(ScraperTest, ScriptedStickDrivesTheVehicleItsSpeedTimesTheTimeAndReleaseStopsIt) {
    TempDir tmp;
    std::ofstream(tmp.path() / "drive.txt") << "1 stick 0 -1\n3 release\n";
    auto finalZ = [&](const std::string& seconds) {
        const std::string args = "--headless --scene 2 --seconds " + seconds + " --input '" +
                                 (tmp.path() / "drive.txt").string() + "' --data-dir '" +
                                 (tmp.path() / ("data" + seconds)).string() + "'";
        ProcessResult r = RunScraper(args, tmp);
        EXPECT_EQ(r.status, 0) << r.err;
        const size_t at = r.err.find("player at (");
        EXPECT_NE(at, std::string::npos) << r.err;
        float x = 0, y = 0, z = 0;
        std::sscanf(r.err.c_str() + at, "player at (%f, %f, %f)", &x, &y, &z);
        return z;
    };
    const float driven = finalZ("3.5");
    // 120 frames of 1/60 s at speed 5: the first one still along the old facing (+z).
    EXPECT_NEAR(driven, -5.0f * 119.0f / 60.0f + 5.0f / 60.0f, 0.01f);
    EXPECT_NEAR(finalZ("6"), driven, 1e-4f);
}

}  // namespace

// The README's sound check: the scripted purchases on the first level sound the music and at
// least six distinct effects (one-shots and loops), as the recording audio output saw them.
TEST(ScraperTest, AScriptedRunSoundsTheMusicAndSixEffects) {
    TempDir tmp;
    const fs::path tools = fs::path(testing_support::GameTestWorld::AssetsDir()).parent_path() / "tools";
    const ProcessResult r = RunScraper("--headless --scene 2 --seconds 14 --log info --data-dir '" + tmp.path().string() +
                                           "' --input '" + (tools / "upgrade_input.txt").string() + "'",
                                       tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto at = r.err.find("sounds: ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(line.find("music music.json"), std::string::npos) << line;
    int effects = 0;
    for (const char* clip : {"collect.wav", "send.wav", "open.wav", "coin.wav", "tap.wav", "shred.wav", "engine_idle.wav",
                             "engine_drive.wav"})
        effects += line.find(clip) != std::string::npos;
    EXPECT_GE(effects, 6) << line;
}

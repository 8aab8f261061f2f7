// The windowed scraper under Xvfb (skipped where xvfb-run is missing), and the headless one
// without a display.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "GameTestWorld.h"
#include "ScraperProcess.h"
#include "app/SessionRecording.h"
#include "platform/replay/Recording.h"

#include <set>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

using testing_support::Slurp;
using testing_support::TempDir;
using testing_support::GameTestWorld;
namespace fs = std::filesystem;

namespace {

// Runs `prefix` scraper `args`.
testing_support::ProcessResult Scraper(const std::string& prefix, const std::string& args, const TempDir& tmp) {
    return testing_support::RunScraperProcess(args, tmp, prefix);
}

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The system's GL driver keeps a few allocations until exit, which a sanitised build would
// report as leaks; the window's own code is checked by the headless tests of the same code.
const std::string kXvfb = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1080x1920x24'";

std::uint32_t BigEndian(const std::string& s, size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint8_t(s[at + 1]) << 16) | (std::uint8_t(s[at + 2]) << 8) |
           std::uint8_t(s[at + 3]);
}

TEST(WindowTest, ScreenshotAfterTheGivenFramesIsAPortraitPng) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path png = tmp.path() / "out.png";
    const testing_support::ProcessResult r = Scraper(kXvfb, "--demo --frames 30 --screenshot '" + png.string() + "' --data-dir '" +
                                     (tmp.path() / "data").string() + "'", tmp);
    ASSERT_EQ(r.status, 0);
    const std::string bytes = Slurp(png);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    const std::uint32_t width = BigEndian(bytes, 16), height = BigEndian(bytes, 20);
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, width) << "portrait";
}

// The scripted core loop of the first level (collect a load, shred it, bank the bills) ends
// with the same store in the window as headless.
TEST(WindowTest, ScriptedRunInTheWindowGivesTheHeadlessStore) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const std::string script = GameTestWorld::AssetsDir() + "/../tools/core_loop_input.txt";
    const std::string common = " --scene 2 --seconds 7 --seed 7 --dump-store --input '" + script + "'";
    const testing_support::ProcessResult headless = Scraper("", "--headless --data-dir '" + (tmp.path() / "h").string() + "'" + common, tmp);
    const testing_support::ProcessResult window = Scraper(kXvfb, "--data-dir '" + (tmp.path() / "w").string() + "'" + common, tmp);
    ASSERT_EQ(headless.status, 0);
    ASSERT_EQ(window.status, 0);
    const nlohmann::json store = nlohmann::json::parse(headless.out);
    EXPECT_GT(store.value("Money", 0), 0) << headless.out;
    EXPECT_EQ(window.out, headless.out);
}

TEST(WindowTest, ScreenshotNeedsTheWindow) {
    TempDir tmp;
    EXPECT_EQ(Scraper("", "--headless --screenshot x.png --data-dir '" + tmp.path().string() + "'", tmp).status, 2);
}

TEST(WindowTest, HeadlessNeedsNoDisplayNorSoundDevice) {
    TempDir tmp;
    const testing_support::ProcessResult r = Scraper("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=none", "--headless --demo --frames 30 --dump-store --data-dir '" +
                                                                   tmp.path().string() + "'", tmp);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.out.empty());
}

}  // namespace

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, top row first
};

Picture ReadPng(const fs::path& path) {
    Picture p;
    int n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 3);
    if (!data) return p;
    for (int i = 0; i < p.width * p.height; ++i)
        p.pixels.push_back((std::uint32_t(data[i * 3]) << 16) | (std::uint32_t(data[i * 3 + 1]) << 8) | data[i * 3 + 2]);
    stbi_image_free(data);
    return p;
}

size_t DistinctColours(const Picture& p, int rowBegin, int rowEnd) {
    std::set<std::uint32_t> colours;
    for (int y = rowBegin; y < rowEnd; ++y)
        for (int x = 0; x < p.width; ++x) colours.insert(p.pixels[size_t(y) * size_t(p.width) + size_t(x)]);
    return colours.size();
}

}  // namespace

// The first level a second in: the world fills the view (no band of the bottom quarter is one
// flat colour, as empty sky or a bare plane would be) and is shaded (lit, shadowed, textured:
// many colours over the vehicle and the floor).
TEST(WindowTest, FirstLevelScreenshotIsFilledAndShaded) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path png = tmp.path() / "level.png";
    const std::string script = GameTestWorld::AssetsDir() + "/../tools/core_loop_input.txt";
    const testing_support::ProcessResult r = Scraper(kXvfb, "--scene 2 --frames 60 --input '" + script + "' --screenshot '" + png.string() +
                                            "' --data-dir '" + (tmp.path() / "data").string() + "'", tmp);
    ASSERT_EQ(r.status, 0);
    const Picture p = ReadPng(png);
    ASSERT_GT(p.height, 0);
    const int band = std::max(p.height / 64, 1);
    for (int y = p.height * 3 / 4; y + band <= p.height; y += band) {
        SCOPED_TRACE("rows " + std::to_string(y) + " to " + std::to_string(y + band));
        EXPECT_GT(DistinctColours(p, y, y + band), 8u) << "a flat band";
    }
    EXPECT_GT(DistinctColours(p, p.height / 4, p.height * 3 / 4), 400u) << "vehicle and floor are shaded";
}

namespace {

std::string Line(const std::string& text, const std::string& start) {
    const size_t at = text.find(start);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

// A level played by a hand in the window on the measured clock (frame times as they came, the
// level loaded behind the loader's bar, a moment without focus), then its recording replayed
// headless: the same store byte for byte and the same position to the millimetre; and the same
// again from the recording inside a bug report.
TEST(WindowTest, AHandPlayedSessionReplaysHeadlessToTheSameStoreAndPosition) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    // The second level saved (the first with ads): the loader loads it asynchronously behind
    // its bar, and the ad network's events come from its thread.
    ASSERT_EQ(Scraper("", "--headless --scene 3 --frames 5 --data-dir '" + data.string() + "'", tmp).status, 0);
    const std::string hand = std::string(SCRAPER_BINARY_DIR) + "/tests/hand_play";
    const fs::path liveOut = tmp.path() / "live.out", liveErr = tmp.path() / "live.err";
    const std::string cmd = kXvfb + " '" + hand + "' --scene 1 --dump-store --data-dir '" + data.string() +
                            "' >'" + liveOut.string() + "' 2>'" + liveErr.string() + "' </dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(liveErr);
    const std::string live = Slurp(liveOut), livePlayer = Line(Slurp(liveErr), "player at");
    ASSERT_FALSE(livePlayer.empty()) << Slurp(liveErr);
    EXPECT_GT(nlohmann::json::parse(live).size(), 0u);

    const std::string recording = game::NewestRecording(data.string());
    ASSERT_FALSE(recording.empty());
    const platform::Recording r = platform::ReadRecording(recording);
    ASSERT_TRUE(r.end);
    EXPECT_EQ(r.end->value("frames", 0LL), static_cast<long long>(r.frames.size()));
    std::set<float> frameTimes;
    int presses = 0, loads = 0, focus = 0, adEvents = 0;
    for (const platform::RecordedFrame& f : r.frames) {
        frameTimes.insert(f.deltaTime);
        presses += f.input.pointerPressed;
        for (const auto& [channel, value] : f.outside) {
            loads += channel == platform::OutsideChannel::SceneLoads;
            focus += channel == platform::OutsideChannel::Focus;
            adEvents += channel == platform::OutsideChannel::AdEvents ? int(value) : 0;
        }
    }
    // Measured frame times (on a busy machine many are cut to the longest frame the clock allows).
    EXPECT_GE(frameTimes.size(), 2u);
    EXPECT_GE(presses, 5) << "the hand's strokes";
    EXPECT_EQ(loads, 1) << "the level's load was taken at a recorded frame";
    EXPECT_EQ(focus, 4) << "the focus went and came back twice, once within a frame";
    EXPECT_GE(adEvents, 2) << "the ad network's events were taken at recorded frames";

    const testing_support::ProcessResult replay =
        Scraper("", "--headless --dump-store --replay '" + recording + "'", tmp);
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, live);
    EXPECT_EQ(Line(replay.err, "player at"), livePlayer);
    EXPECT_NE(replay.err.find("replay: " + std::to_string(r.frames.size()) +
                              " frames; the store and the player's position are the session's"),
              std::string::npos) << replay.err;

    const fs::path report = tmp.path() / "report.tar.gz", unpacked = tmp.path() / "report";
    ASSERT_EQ(Scraper("", "--bug-report '" + report.string() + "' --data-dir '" + data.string() + "'", tmp).status, 0);
    fs::create_directories(unpacked);
    ASSERT_EQ(std::system(("tar -xzf '" + report.string() + "' -C '" + unpacked.string() + "'").c_str()), 0);
    EXPECT_TRUE(fs::exists(unpacked / "scraper.log"));
    EXPECT_TRUE(fs::exists(unpacked / "progress.sqlite"));
    const testing_support::ProcessResult fromReport = Scraper(
        "", "--headless --dump-store --replay '" + (unpacked / fs::path(recording).filename()).string() + "'", tmp);
    EXPECT_EQ(fromReport.out, live) << fromReport.err;
}

}  // namespace

// Recordings, replays and bug reports from the command line (the window's own recording and
// its replay are in Window_test.cpp).

#include <gtest/gtest.h>

#include <fstream>

#include "GameTestWorld.h"
#include "ScraperProcess.h"
#include "app/BuildVersion.h"
#include "app/CommandLine.h"
#include "app/SessionRecording.h"
#include "platform/log/Log.h"
#include "platform/replay/Recording.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/store/ProgressStore.h"

using namespace game;
using testing_support::Slurp;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Fixed defaults for parsing. The test below that creates files passes its own --data-dir, so this
// home path is not written to.
const CommandLineDefaults kReplayDefaults{"/home/p/.local/share/scraper", "/src/assets"};

// Covers both spellings of a value, as the next argument and after an equals sign. dataDirGiven
// tells a directory named on the command line from the default one.
TEST(ReplayCommandLineTest, ReplayBugReportAndWatchTakeTheirValues) {
    const CommandLine replay = ParseCommandLine({"--replay", "s.rec", "--headless", "--dump-store"}, kReplayDefaults);
    EXPECT_EQ(replay.replayFile, "s.rec");
    const CommandLine report = ParseCommandLine({"--bug-report=out.tar.gz", "--data-dir", "/d"}, kReplayDefaults);
    EXPECT_EQ(report.bugReport, "out.tar.gz");
    EXPECT_TRUE(report.dataDirGiven);
    EXPECT_TRUE(ParseCommandLine({"--watch", "--scene", "2"}, kReplayDefaults).watch);
}

TEST(ReplayCommandLineTest, WhatDoesNotGoTogetherIsOneLine) {
    // A missing value and an empty one get different messages. In a conflict the order of the
    // names is fixed by the message, not by the command line: --bug-report followed by --replay is
    // still reported with --replay first.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--replay"}, "--replay needs a value"},
        {{"--replay="}, "--replay needs a file"},
        {{"--replay", "s.rec", "--seed", "3"}, "--replay and --seed do not go together"},
        {{"--replay", "s.rec", "--input", "i.txt"}, "--replay and --input do not go together"},
        {{"--replay", "s.rec", "--scene", "2"}, "--replay and --scene do not go together"},
        {{"--replay", "s.rec", "--ads", "fill=1"}, "--replay and --ads do not go together"},
        {{"--bug-report", "o.tar.gz", "--headless"}, "--bug-report and --headless do not go together"},
        {{"--bug-report", "o.tar.gz", "--replay", "s.rec"}, "--replay and --bug-report do not go together"},
        {{"--watch", "--headless"}, "--watch needs the window; drop --headless"},
        {{"--watch=1"}, "--watch takes no value"},
    };
    for (const auto& [args, message] : cases) {
        try {
            ParseCommandLine(args, kReplayDefaults);
            // Reached only if parsing did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted: " << message;
        } catch (const CommandLineError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(RecordingFilesTest, TheNewestFiveSessionsAreKept) {
    TempDir tmp;
    CommandLine line = ParseCommandLine({"--data-dir", tmp.path().string()}, kReplayDefaults);
    std::unique_ptr<platform::ProgressStore> store = platform::MakeMemoryStore();
    platform::ManualInput input;
    platform::RecordingLog log;
    std::vector<std::string> made;
    // Seven sessions against a limit of five: the first two files must go, leaving made[2] to
    // made[6].
    for (int i = 0; i < 7; ++i) {
        std::unique_ptr<platform::SessionRecorder> r =
            StartRecorder(line, *store, platform::FrameClock::Real, input, log);
        ASSERT_TRUE(r);
        r->Finish({});
        made.push_back(r->path());
        // Checked after every session, so the newest file must be found both before and after old
        // ones start to be dropped.
        EXPECT_EQ(NewestRecording(line.dataDir), r->path());
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp.path() / kRecordingsDir)) left.push_back(e.path().string());
    // Directory iteration has no fixed order. Since made is left in creation order, the comparison
    // also requires that the paths sort by name in the order they were created.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, std::vector<std::string>(made.begin() + 2, made.end()));
}

// A recording of `frames` idle frames with `header`.
void WriteRecording(const fs::path& path, nlohmann::json header, int frames) {
    // The header must come first in the bytes; the encoder then appends the frames to the same
    // string.
    std::string bytes = platform::EncodeRecordingHeader(header);
    platform::FrameEncoder encoder;
    platform::RecordedFrame f;
    f.deltaTime = 1.0f / 60.0f;
    f.screenSize = {1080, 1920};
    for (int i = 0; i < frames; ++i) encoder.Add(f, bytes);
    // Needed after the last Add and before the bytes are written. It does not mark the end of the
    // session: a replay of such a file reports that the recording ends early.
    encoder.EndRun(bytes);
    std::ofstream(path, std::ios::binary) << bytes;
}

// The nested lists become JSON objects because each of their elements is a pair that starts with a
// string; an element of another shape would turn the whole list into an array. Only the version
// varies between tests, and the store's Money of 35 is what the replay test looks for.
nlohmann::json Header(const std::string& version) {
    return {{"version", version},
            {"seed", 4},
            {"scene", 2},
            {"demo", false},
            {"clock", "real"},
            {"ads", {{"fill", 1.0}, {"latency", 1.0}, {"init", 0.5}, {"error", 204}, {"displayfail", 0.0},
                     {"watch", 5.0}, {"close", nullptr}, {"revenue", 0.002}, {"second", false}}},
            {"store", {{"Money", 35}, {"Level", 1}}},
            {"remoteConfig", nullptr}};
}

TEST(ReplayRunTest, ARecordingOfAnotherBuildIsRefusedInOneLine) {
    TempDir tmp;
    WriteRecording(tmp.path() / "old.rec", Header("0123abc"), 10);
    const auto r = testing_support::RunScraperProcess("--headless --replay '" + (tmp.path() / "old.rec").string() + "'", tmp);
    EXPECT_EQ(r.status, 2);
    // Comparing the whole of stderr also proves that nothing else was printed.
    EXPECT_EQ(r.err, "scraper: the recording " + (tmp.path() / "old.rec").string() +
                         " was made by build 0123abc; this is build " + BuildVersion() + ", which cannot replay it\n");
}

TEST(ReplayRunTest, AReplayStartsFromTheRecordedStoreAndSaysTheRecordingEndedEarly) {
    TempDir tmp;
    WriteRecording(tmp.path() / "s.rec", Header(BuildVersion()), 30);  // no end: the game was killed
    const auto r = testing_support::RunScraperProcess(
        "--headless --dump-store --replay '" + (tmp.path() / "s.rec").string() + "'", tmp);
    // Stops before the parse, since a failed run may leave no JSON on stdout.
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json store = nlohmann::json::parse(r.out);
    // A missing key reads as 0, so it shows up as a failed comparison with the header's 35 instead
    // of an exception.
    EXPECT_EQ(store.value("Money", 0), 35);
    EXPECT_NE(r.err.find("replay: 30 frames; the recording ends early"), std::string::npos) << r.err;
}

TEST(ReplayRunTest, ADataDirectoryWithAStoreIsNotOverwritten) {
    TempDir tmp;
    // The version matches this build, so the refusal can only come from the store already in the
    // directory.
    WriteRecording(tmp.path() / "s.rec", Header(BuildVersion()), 5);
    const fs::path data = tmp.path() / "data";
    fs::create_directories(data);
    std::ofstream(data / "progress.sqlite") << "mine";
    const auto r = testing_support::RunScraperProcess(
        "--headless --replay '" + (tmp.path() / "s.rec").string() + "' --data-dir '" + data.string() + "'", tmp);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("holds a progress store"), std::string::npos) << r.err;
    // Four bytes that are not a database: the file's presence is enough for the refusal, and its
    // content must come through unchanged.
    EXPECT_EQ(Slurp(data / "progress.sqlite"), "mine");
}

TEST(ReplayRunTest, NotARecordingIsOneLine) {
    TempDir tmp;
    std::ofstream(tmp.path() / "x.rec") << "hello";
    const auto r = testing_support::RunScraperProcess("--headless --replay '" + (tmp.path() / "x.rec").string() + "'", tmp);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "scraper: " + (tmp.path() / "x.rec").string() + " is not a scraper recording\n");
}

TEST(BugReportTest, PacksTheNewestRecordingTheLogAndTheStore) {
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    fs::create_directories(data / kRecordingsDir);
    // The older session is written first, so name order and file time agree on which is newest.
    // The differing versions make the two files differ in content, and neither has to match this
    // build to be packed.
    WriteRecording(data / kRecordingsDir / "session-20260101-000000-000-001.rec", Header("a"), 3);
    WriteRecording(data / kRecordingsDir / "session-20260102-000000-000-001.rec", Header("b"), 3);
    std::ofstream(data / "scraper.log") << "I scraper: hello\n";
    std::ofstream(data / "progress.sqlite") << "store bytes";
    const fs::path out = tmp.path() / "report.tar.gz";
    const auto r = testing_support::RunScraperProcess(
        "--bug-report '" + out.string() + "' --data-dir '" + data.string() + "'", tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path unpacked = tmp.path() / "unpacked";
    fs::create_directories(unpacked);
    // Unpacks with the system's tar, which also shows that the report is a real gzip archive. The
    // files are expected at its top level, without the recordings folder.
    ASSERT_EQ(std::system(("tar -xzf '" + out.string() + "' -C '" + unpacked.string() + "'").c_str()), 0);
    EXPECT_EQ(Slurp(unpacked / "scraper.log"), "I scraper: hello\n");
    EXPECT_EQ(Slurp(unpacked / "progress.sqlite"), "store bytes");
    EXPECT_EQ(Slurp(unpacked / "session-20260102-000000-000-001.rec"),
              Slurp(data / kRecordingsDir / "session-20260102-000000-000-001.rec"));
    // Only the newest session belongs in the report.
    EXPECT_FALSE(fs::exists(unpacked / "session-20260101-000000-000-001.rec"));
}

TEST(BugReportTest, AnEmptyDataDirectoryIsOneLineAndNoFile) {
    TempDir tmp;
    const fs::path out = tmp.path() / "report.tar.gz";
    // The data directory is named but never created, so there is no recording, log or store to
    // find.
    const auto r = testing_support::RunScraperProcess(
        "--bug-report '" + out.string() + "' --data-dir '" + (tmp.path() / "none").string() + "'", tmp);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("nothing to pack"), std::string::npos) << r.err;
    // A refused report must not leave an empty or partial archive behind.
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace

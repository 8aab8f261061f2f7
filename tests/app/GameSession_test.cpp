// The end of a run: a store that cannot be saved at exit is one line and a non-zero status.

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "ScraperProcess.h"
#include "feedback/BugReportButton.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/haptics/Haptics.h"
#include "platform/replay/Recording.h"
#include "platform/ui/Text.h"
#include "platform/world/World.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "platform/store/ProgressStore.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

// Runs two sessions on one data directory. The first saves normally and shows that the setup
// works; the second is kept from saving, so its failure comes from the blocked journal alone.
TEST(GameSessionTest, ASaveThatFailsAtExitIsOneLineAndStatus3) {
    TempDir tmp;
    game::CommandLine line;
    line.headless = true;
    line.dataDir = (tmp.path() / "data").string();
    line.assetsDir = testing_support::GameTestWorld::AssetsDir();
    std::ostringstream out;
    {
        // The inner block ends this session before the next one opens the same store.
        game::GameSession session(line);
        session.store().SetInt("Money", 1);
        EXPECT_EQ(session.Finish(out, game::kExitOk), game::kExitOk);
    }
    game::GameSession session(line);
    session.store().SetInt("Money", 2);
    // SQLite writes its rollback journal beside the database, under the database's name with
    // -journal added. A directory already holding that name stops the file from being created, so
    // the save fails.
    fs::create_directory(tmp.path() / "data" / "progress.sqlite-journal");  // the journal cannot be made
    testing::internal::CaptureStderr();
    const int status = session.Finish(out, game::kExitOk);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, game::kExitSaveFailed);
    // One newline means one line: a store failure must not spill several messages onto the
    // terminal.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("the progress of this session is not saved: cannot save to"), std::string::npos) << err;
    // A run that already failed keeps its own status.
    EXPECT_EQ(session.Finish(out, game::kExitRunFailed), game::kExitRunFailed);
    // The session is still alive here, so the obstacle is gone before its destructor runs.
    fs::remove(tmp.path() / "data" / "progress.sqlite-journal");
}

}  // namespace

namespace {

// The settings panel's BUG REPORT button in a recorded session: it says where the report goes,
// and the report (written in the background) holds the recording so far, the log and the store.
TEST(GameSessionTest, TheBugReportButtonPacksARecordedSessionsReport) {
    TempDir tmp;
    game::CommandLine line;
    line.dataDir = (tmp.path() / "data").string();
    line.assetsDir = testing_support::GameTestWorld::AssetsDir();
    line.scene = 2;
    // Declared outside the inner block, with the input, so that they outlive the session that is
    // handed them.
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    platform::ManualInput input;
    std::string said;
    {
        game::GameSession session(line);
        session.RecordSession();
        session.StartWorld(&input, audio, haptics, platform::FrameClock::Fixed);
        session.store().SetInt("Money", 12);
        // AfterFrame follows each world frame, as part of the session's own loop. Ninety frames
        // leave a margin over the 60 that the unpacked recording must hold, so the latest frames
        // may be absent from it.
        for (int i = 0; i < 90; ++i) {
            session.world().Frame();
            session.AfterFrame();
        }
        auto* button = session.world().scene().FindObjectOfType<game::BugReportButton>(true);
        ASSERT_NE(button, nullptr);
        button->Write();
        ASSERT_TRUE(button->label);
        // Copied out now, because the label belongs to the session's world and is gone once the
        // block ends.
        said = button->label->text;
        std::ostringstream out;
        session.Finish(out, game::kExitOk);
    }  // waits for the report
    EXPECT_EQ(said, "REPORT SAVED");
    fs::path report;
    // The report's full name is not known in advance, so it is found by its prefix. An empty path
    // afterwards means that none was written.
    for (const auto& e : fs::directory_iterator(tmp.path() / "data"))
        if (e.path().filename().string().rfind("bug-report-", 0) == 0) report = e.path();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.extension(), ".gz");
    const fs::path unpacked = tmp.path() / "unpacked";
    fs::create_directories(unpacked);
    // Unpacking with the system's tar also proves that the archive is readable outside the game.
    // The quotes keep paths with spaces whole.
    ASSERT_EQ(std::system(("tar -xzf '" + report.string() + "' -C '" + unpacked.string() + "'").c_str()), 0);
    EXPECT_TRUE(fs::exists(unpacked / "scraper.log"));
    const nlohmann::json store = nlohmann::json::parse(testing_support::Slurp(unpacked / "progress.json"));
    // A missing key would read as 0 and fail here. The 12 was set during the session and never
    // saved by the test before the button was pressed, so the report must carry the current store.
    EXPECT_EQ(store.value("Money", 0), 12);
    int recordings = 0;
    for (const auto& e : fs::directory_iterator(unpacked)) {
        if (e.path().extension() != ".rec") continue;
        ++recordings;
        EXPECT_GE(platform::ReadRecording(e.path().string()).frames.size(), 60u) << "the frames before the press";
    }
    // Exactly one recording belongs in the report. This also fails when there is none, in which
    // case the size check in the loop never ran.
    EXPECT_EQ(recordings, 1);
}

TEST(GameSessionTest, ARunThatKeepsNoReportsSaysSo) {
    // A plain test world with no GameSession around it, so nothing has set up a place for reports.
    // The button must answer through its label instead of failing.
    testing_support::GameTestWorld tw;
    platform::GameObject& o = tw.Create("button");
    auto& text = o.AddComponent<platform::Text>();
    auto& button = o.AddComponent<game::BugReportButton>();
    button.label = platform::Ref<platform::Text>(&text);
    button.Write();
    EXPECT_EQ(text.text, "no bug reports here");
}

}  // namespace

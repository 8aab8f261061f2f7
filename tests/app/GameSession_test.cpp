// The end of a run: a store that cannot be saved at exit is one line and a non-zero status.

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "platform/store/ProgressStore.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

TEST(GameSessionTest, ASaveThatFailsAtExitIsOneLineAndStatus3) {
    TempDir tmp;
    game::CommandLine line;
    line.headless = true;
    line.dataDir = (tmp.path() / "data").string();
    line.assetsDir = testing_support::GameTestWorld::AssetsDir();
    std::ostringstream out;
    {
        game::GameSession session(line);
        session.store().SetInt("Money", 1);
        EXPECT_EQ(session.Finish(out, game::kExitOk), game::kExitOk);
    }
    game::GameSession session(line);
    session.store().SetInt("Money", 2);
    fs::create_directory(tmp.path() / "data" / "progress.sqlite-journal");  // the journal cannot be made
    testing::internal::CaptureStderr();
    const int status = session.Finish(out, game::kExitOk);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, game::kExitSaveFailed);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("the progress of this session is not saved: cannot save to"), std::string::npos) << err;
    // A run that already failed keeps its own status.
    EXPECT_EQ(session.Finish(out, game::kExitRunFailed), game::kExitRunFailed);
    fs::remove(tmp.path() / "data" / "progress.sqlite-journal");
}

}  // namespace

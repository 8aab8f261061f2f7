/*
 * Checks the loading bar in two parts: the mapping from load progress to fill, and the routine
 * that copies it to a FillBar each frame until the load is done or has failed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameTestWorld.h"
#include "levels/SceneLoading.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/FillBar.h"

using platform::AsyncLoad;
using platform::FillBar;
using testing_support::GameTestWorld;

namespace {

TEST(LoadBarFillTest, ShowsProgressOverNinetyPercentClamped) {
    struct Case {
        float progress;
        float fill;
    };
    // Fill is progress / 0.9 held to 0..1: 0.45 gives 0.5, and 0.95 would give about 1.06 but
    // stops at 1. NAN must give an empty bar.
    const Case cases[] = {{0.0f, 0.0f}, {0.45f, 0.5f}, {0.9f, 1.0f}, {0.95f, 1.0f},
                          {1.0f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(game::LoadBarFill(c.progress), c.fill) << c.progress;
}

// The load is a plain AsyncLoad set by hand, so a test chooses what the routine sees in each
// frame.
class FollowLoadTest : public ::testing::Test {
protected:
    void SetUp() override { bar = &tw.Create("Loading Bar").AddComponent<FillBar>(); }
    GameTestWorld tw;
    platform::Ref<FillBar> bar;
    std::shared_ptr<AsyncLoad> load = std::make_shared<AsyncLoad>();
};

TEST_F(FollowLoadTest, FillsTheBarOnceAFrameFromTheFrameItStartsUntilTheLoadIsDone) {
    load->progress = 0.45f;
    bar->StartRoutine(game::FollowLoad(load, bar));
    EXPECT_FLOAT_EQ(bar->fill(), 0.5f);  // the first check is in the starting frame
    load->progress = 0.9f;
    EXPECT_FLOAT_EQ(bar->fill(), 0.5f);
    tw.Step();
    EXPECT_FLOAT_EQ(bar->fill(), 1.0f);
    load->progress = 1.0f;
    load->isDone = true;
    tw.Step();
    // A marker value: a routine still running would overwrite it with 0 in the next steps.
    bar->SetFill(0.25f);
    load->progress = 0.0f;
    tw.Step(3);
    EXPECT_FLOAT_EQ(bar->fill(), 0.25f);  // the routine has ended
}

TEST_F(FollowLoadTest, AFailedLoadEndsTheRoutine) {
    bar->StartRoutine(game::FollowLoad(load, bar));
    load->failed = true;
    tw.Step();
    bar->SetFill(0.75f);
    // A live routine would turn this into a fill of 0.5.
    load->progress = 0.45f;
    tw.Step(2);
    EXPECT_FLOAT_EQ(bar->fill(), 0.75f);
}

}  // namespace

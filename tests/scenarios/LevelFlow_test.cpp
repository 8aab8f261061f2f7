// The level flow on the real scene files: boot, loader, levels, finish and the wrap after the
// last level.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RecordedProgression.h"
#include "GameTestWorld.h"
#include "levels/LoadScene.h"
#include "levels/PlayerComeToScene.h"
#include "levels/SceneLoading.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/FillBar.h"
#include "progress/StoreKeys.h"
#include "scraping/ScrapeFloorsManager.h"

using game::PlayerComeToScene;
using testing_support::RecordedProgression;
using testing_support::TempDir;
using testing_support::GameTestWorld;
namespace keys = game::keys;

namespace {

// Notes the loader bar's fill in its first frame, right after the loader's own start.
struct BarProbe : platform::Component {
    platform::Ref<platform::FillBar> bar;
    float* seen = nullptr;
    void Start() override { *seen = bar->fill(); }
};

// Notes in the frame's last step whether the loader's screen is up.
struct ScreenProbe : platform::Component {
    platform::Ref<platform::GameObject> screen;
    bool* shown = nullptr;
    void LateUpdate() override { *shown = screen && screen->activeSelf(); }
};

class LevelFlowScenario : public ::testing::Test {
protected:
    platform::SceneManager& scenes() { return tw.world().scenes(); }
    int active() { return scenes().GetActiveSceneIndex(); }

    // Launches the game at the boot scene.
    void Launch() { scenes().LoadSceneNow(0); }
    // Steps until scene `index` is active and has run its first frame; false after 3000
    // frames. On the test world's fixed clock an asynchronous load takes a fixed number of
    // frames, however long its worker thread needs.
    bool PlayUntilScene(int index) {
        for (int frame = 0; frame < 3000 && active() != index; ++frame) tw.Step();
        if (active() != index) return false;
        tw.Step();
        return true;
    }
    // Steps until scene `index` is active, before its first frame; false after 3000 frames.
    bool StepUntilActive(int index) {
        for (int frame = 0; frame < 3000 && active() != index; ++frame) tw.Step();
        return active() == index;
    }
    // The level is cleared: the finish sequence runs and hands over a second later.
    void FinishLevel() { tw.scene().FindObjectOfType<PlayerComeToScene>()->FinishScene(); }

    // Uses a scene list of boot, loader and the first level only (copies of the real files).
    void UseThreeSceneList() {
        const std::filesystem::path source = GameTestWorld::AssetsDir() + "/scenes";
        for (const char* file : {"boot.json", "loader.json", "level1.json"})
            std::filesystem::copy_file(source / file, dir.path() / file);
        std::ofstream(dir.path() / "list.json") << R"({"scenes": ["boot.json", "loader.json", "level1.json"]})";
        scenes().UseSceneList((dir.path() / "list.json").string());
    }

    RecordedProgression progression;
    GameTestWorld tw;
    TempDir dir;
};

TEST_F(LevelFlowScenario, FreshInstallBootsThroughTheLoaderIntoTheFirstLevel) {
    Launch();
    ASSERT_TRUE(StepUntilActive(1));  // the boot scene's start-up hands over after its intro
    EXPECT_NEAR(tw.world().time().time, 4.0, 0.05);
    tw.Step();
    EXPECT_EQ(active(), 2);  // nothing saved: the loader loads the first level at once
    tw.Step();
    EXPECT_EQ(progression.events(), std::vector{RecordedProgression::Start("level0002")});
    EXPECT_EQ(tw.store().Get(keys::kLevel), 2);
    EXPECT_FALSE(tw.log().Contains("PlayerComeToScene on"));  // the level's cameras are both set
}

TEST_F(LevelFlowScenario, RelaunchInALevelResumesItBehindTheBarWithoutAStartEvent) {
    tw.store().Set(keys::kLevel, 3);
    Launch();
    ASSERT_TRUE(StepUntilActive(1));
    float seen = -1.0f;
    auto bar = tw.scene().FindObjectOfType<game::LoadScene>()->bar;
    bar->SetFill(0.75f);
    BarProbe& probe = tw.Create("Probe").AddComponent<BarProbe>();
    probe.bar = bar;
    probe.seen = &seen;

    // The loader's frames: the bar shows the frames the load has taken (the routine reads the
    // progress of the frame before), and the level comes at the end of the last of them.
    const int loadFrames = platform::SceneManager::kFixedClockLoadFrames;
    for (int frame = 1; frame <= loadFrames; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(active(), 1);
        tw.Step();
        if (frame < loadFrames) {
            EXPECT_NEAR(bar->fill(), static_cast<float>(frame - 1) / loadFrames, 1e-5f);
        }
    }
    EXPECT_EQ(active(), 3);
    EXPECT_EQ(seen, 0.0f);  // the load drove the bar from the loader's first frame
    tw.Step();
    EXPECT_TRUE(progression.events().empty());
    EXPECT_EQ(tw.store().Get(keys::kLevel), 3);
}

TEST_F(LevelFlowScenario, TheLoaderStaysUpHalfASecondWithItsBarMovingWhenTheLevelIsReadySooner) {
    tw.store().Set(keys::kLevel, 3);
    Launch();
    ASSERT_TRUE(StepUntilActive(1));
    auto* loader = tw.scene().FindObjectOfType<game::LoadScene>();
    ASSERT_NE(loader->screen, nullptr);
    EXPECT_FALSE(loader->screen->activeSelf());  // hidden until the loader knows it stays
    auto bar = loader->bar;
    // Short frames: the load is parsed after its fixed number of frames, long before 0.5 s.
    constexpr float kFrame = 1.0f / 240.0f;
    const double shownFrom = tw.world().time().time + kFrame;
    int frames = 0;
    float lastFill = -1.0f;
    while (active() == 1 && frames < 1000) {
        tw.world().Frame(kFrame);
        ++frames;
        if (active() != 1) break;
        EXPECT_TRUE(loader->screen->activeSelf());
        EXPECT_GE(bar->fill(), lastFill);
        lastFill = bar->fill();
    }
    EXPECT_EQ(active(), 3);
    EXPECT_GT(frames, platform::SceneManager::kFixedClockLoadFrames);
    EXPECT_NEAR(tw.world().time().time - shownFrom, game::kMinimumLoaderSeconds, 2 * kFrame);
    EXPECT_GT(lastFill, 0.9f);  // the bar ran all the way
}

TEST_F(LevelFlowScenario, AFreshInstallNeverShowsTheLoaderScreen) {
    Launch();
    ASSERT_TRUE(StepUntilActive(1));
    auto* loader = tw.scene().FindObjectOfType<game::LoadScene>();
    bool shown = true;
    ScreenProbe& probe = tw.Create("Probe").AddComponent<ScreenProbe>();
    probe.screen = loader->screen;
    probe.shown = &shown;
    tw.Step();  // the loader's one frame (drawn after LateUpdate): it loads the first level at once
    EXPECT_EQ(active(), 2);
    EXPECT_FALSE(shown);
}

TEST_F(LevelFlowScenario, CompletingAMiddleLevelReportsCompleteAndStartsTheNext) {
    Launch();
    ASSERT_TRUE(PlayUntilScene(2));
    progression.Clear();
    FinishLevel();
    ASSERT_TRUE(PlayUntilScene(3));
    EXPECT_EQ(progression.events(), (std::vector{RecordedProgression::Complete("level0002"),
                                                 RecordedProgression::Start("level0003")}));
    EXPECT_EQ(tw.store().Get(keys::kLevel), 3);
}

TEST_F(LevelFlowScenario, ClosedAfterTheCompleteEventTheRelaunchFinishesTheLevelAgainWithoutPlay) {
    // Every piece of the level at index 3 is marked gone and "Level" still holds 3: the game
    // was closed after the level-complete event, before the next level started.
    scenes().LoadSceneNow(3);
    const int pieces = static_cast<int>(tw.scene().FindObjectOfType<game::ScrapeFloorsManager>()->pieces().size());
    ASSERT_GT(pieces, 0);
    for (int i = 0; i < pieces; ++i) tw.store().Set(keys::DestroyedPieceKey(3, i), keys::kDestroyedMark);
    tw.store().Set(keys::kLevel, 3);

    Launch();
    ASSERT_TRUE(PlayUntilScene(3));
    EXPECT_TRUE(progression.events().empty());
    ASSERT_TRUE(PlayUntilScene(4));
    EXPECT_EQ(progression.events(), (std::vector{RecordedProgression::Complete("level0003"),
                                                 RecordedProgression::Start("level0004")}));
}

TEST_F(LevelFlowScenario, CompletingTheLastLevelClearsEverythingAndStartsTheFirstAgain) {
    const int last = scenes().sceneCount() - 1;
    ASSERT_GE(last, 4);  // at least three levels
    tw.store().Set(keys::kLevel, last);
    tw.store().Set(keys::kMoney, 530);
    tw.store().Set(keys::kGDPR, 1);
    tw.store().Set(keys::kGuide, keys::kGuideDone);
    tw.store().Set(keys::DestroyedPieceKey(last, 12), keys::kDestroyedMark);
    Launch();
    ASSERT_TRUE(PlayUntilScene(last));
    EXPECT_TRUE(progression.events().empty());

    FinishLevel();
    ASSERT_TRUE(PlayUntilScene(2));
    EXPECT_EQ(progression.events(),
              (std::vector{RecordedProgression::Complete(game::BrindleSDK::ProgressionName(last)),
                           RecordedProgression::Start("level0002")}));
    EXPECT_EQ(tw.store().ToJson(), (nlohmann::json{{"Level", 2}, {"Level1ShredderMoneySpawner", 0}, {"LevelCapacity", 1}, {"LevelPower", 1},
                                              {"LevelSpeed", 1}}));
}

TEST_F(LevelFlowScenario, WithASingleLevelCompletingItClearsEverythingAndReplaysIt) {
    UseThreeSceneList();
    Launch();
    ASSERT_TRUE(PlayUntilScene(2));
    tw.store().Set(keys::kMoney, 80);
    FinishLevel();
    tw.StepSeconds(1.1);
    ASSERT_TRUE(PlayUntilScene(2));
    EXPECT_EQ(progression.events(), (std::vector{RecordedProgression::Start("level0002"),
                                                 RecordedProgression::Complete("level0002"),
                                                 RecordedProgression::Start("level0002")}));
    EXPECT_EQ(tw.store().ToJson(), (nlohmann::json{{"Level", 2}, {"Level1ShredderMoneySpawner", 0}, {"LevelCapacity", 1}, {"LevelPower", 1},
                                              {"LevelSpeed", 1}}));
}

TEST_F(LevelFlowScenario, ASavedLevelThatIsNoLevelOfTheListStartsTheFirstLevel) {
    UseThreeSceneList();
    for (int saved : {3, 4, 1, 0, -5}) {
        tw.store().DeleteAll();
        progression.Clear();
        tw.store().Set(keys::kLevel, saved);
        Launch();
        ASSERT_TRUE(PlayUntilScene(2)) << saved;
        EXPECT_EQ(progression.events(), std::vector{RecordedProgression::Start("level0002")}) << saved;
        EXPECT_EQ(tw.store().Get(keys::kLevel), 2) << saved;
        EXPECT_TRUE(tw.log().Contains("saved \"Level\" " + std::to_string(saved) + " is not a level")) << saved;
    }
}

}  // namespace

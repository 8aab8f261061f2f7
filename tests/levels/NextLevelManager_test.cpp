/*
 * Checks the level manager's two duties: on Start it reports and saves a newly entered level, and
 * on ChangeToNextScene it reports completion and moves on. The tests compare recorded progression
 * events, the store and the active scene index. Scene changes take effect at the end of a frame,
 * so a Step has to follow the call.
 */
#include <gtest/gtest.h>

#include "RecordedProgression.h"
#include "GameTestWorld.h"
#include "levels/NextLevelManager.h"
#include "platform/scenes/SceneManager.h"
#include "progress/StoreKeys.h"

using game::NextLevelManager;
using testing_support::RecordedProgression;
using testing_support::GameTestWorld;

namespace {

// progression is declared before tw and therefore outlives the world whose events it records.
class NextLevelManagerTest : public ::testing::Test {
protected:
    // A level scene built in code at list index `index`, holding one NextLevelManager.
    void EnterLevel(int index) {
        // The scene is a stand-alone one, but it takes a real place in the scene list, so index 3
        // yields the name "level0003" and index 4 as its successor.
        tw.LoadBuilt([](platform::Scene& s) { s.CreateObject("Level Manager").AddComponent<NextLevelManager>(); },
                     index, "level");
        tw.Step();  // Start
    }
    NextLevelManager& manager() { return *tw.scene().FindObjectOfType<NextLevelManager>(); }

    RecordedProgression progression;
    GameTestWorld tw;
};

TEST_F(NextLevelManagerTest, StartReportsANewLevelAndSavesItButNotAResumedOne) {
    struct Case {
        const char* what;
        int saved;  // -1: no "Level" key
        std::vector<platform::ProgressionRecorder::Event> events;
    };
    const Case cases[] = {
        {"fresh install", -1, {RecordedProgression::Start("level0003")}},
        {"came from another level", 2, {RecordedProgression::Start("level0003")}},
        {"resumed", 3, {}},
    };
    for (const Case& c : cases) {
        tw.store().DeleteAll();
        progression.Clear();
        // Skipped for -1, which leaves the key absent rather than storing a number.
        if (c.saved >= 0) tw.store().Set(game::keys::kLevel, c.saved);
        EnterLevel(3);
        EXPECT_EQ(progression.events(), c.events) << c.what;
        EXPECT_EQ(tw.store().Get(game::keys::kLevel), 3) << c.what;
    }
}

TEST_F(NextLevelManagerTest, ChangeToNextSceneReportsCompleteAndLoadsTheNextLevel) {
    EnterLevel(3);
    progression.Clear();
    manager().ChangeToNextScene();
    EXPECT_EQ(progression.events(), std::vector{RecordedProgression::Complete("level0003")});
    EXPECT_EQ(tw.store().Get(game::keys::kLevel), 3);  // completing does not write it
    tw.Step();  // the load happens at the end of the frame
    EXPECT_EQ(tw.world().scenes().GetActiveSceneIndex(), 4);
}

TEST_F(NextLevelManagerTest, CompletingTheLastSceneDeletesEveryKeyAndLoadsTheFirstLevel) {
    const int last = tw.world().scenes().sceneCount() - 1;
    EnterLevel(last);
    // Three unrelated kinds of key, so the empty store below shows that everything goes, settings
    // included.
    tw.store().Set(game::keys::kMoney, 120);
    tw.store().Set(game::keys::kVibrationStatus, game::keys::kVibrationOff);
    tw.store().Set(game::keys::DestroyedPieceKey(last, 7), game::keys::kDestroyedMark);
    progression.Clear();

    manager().ChangeToNextScene();
    // The store is already empty before the new scene loads.
    EXPECT_EQ(tw.store().ToJson(), nlohmann::json::object());
    tw.Step(2);  // load, then the first level's Start
    EXPECT_EQ(tw.world().scenes().GetActiveSceneIndex(), 2);
    EXPECT_EQ(progression.events(), (std::vector{RecordedProgression::Complete(game::BrindleSDK::ProgressionName(last)),
                                                 RecordedProgression::Start("level0002")}));
    // Compares the whole store: these keys are written by the first level's own start, and none of
    // the old ones has come back.
    EXPECT_EQ(tw.store().ToJson(), (nlohmann::json{{"Level", 2}, {"Level1ShredderMoneySpawner", 0}, {"LevelCapacity", 1}, {"LevelPower", 1},
                                              {"LevelSpeed", 1}}));
}

}  // namespace

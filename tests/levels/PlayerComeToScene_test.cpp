#include <gtest/gtest.h>

#include "RecordedProgression.h"
#include "GameTestWorld.h"
#include "levels/NextLevelManager.h"
#include "levels/PlayerComeToScene.h"
#include "platform/core/Transform.h"
#include "platform/scenes/SceneManager.h"

using game::NextLevelManager;
using game::PlayerComeToScene;
using platform::GameObject;
using platform::Ref;
using testing_support::RecordedProgression;
using testing_support::GameTestWorld;

namespace {

class PlayerComeToSceneTest : public ::testing::Test {
protected:
    // A level at list index 2: the arriving object at height 10, the finish camera shown and
    // the play camera hidden (so that the arrival's switch shows), the fade hidden.
    void BuildLevel(bool withManager = true) {
        tw.LoadBuilt(
            [&](platform::Scene& s) {
                if (withManager) s.CreateObject("Level Manager").AddComponent<NextLevelManager>();
                finishCam = &s.CreateObject("Finish Camera");
                playCam = &s.CreateObject("Play Camera");
                playCam->SetActive(false);
                fade = &s.CreateObject("Fade Out");
                fade->SetActive(false);
                GameObject& player = s.CreateObject("Player");
                player.transform().SetLocalPosition({3.0f, 10.0f, -2.0f});
                come = &player.AddComponent<PlayerComeToScene>();
                come->cams = {finishCam, playCam};
                come->fadeOut = fade;
            },
            2, "level");
    }
    glm::vec3 playerPosition() const { return come->transform().localPosition(); }

    RecordedProgression progression;
    GameTestWorld tw;
    Ref<GameObject> finishCam, playCam, fade;
    Ref<PlayerComeToScene> come;
};

TEST_F(PlayerComeToSceneTest, ArrivalComesDownToHeightZeroOnThePlayCamera) {
    BuildLevel();
    tw.Step();
    EXPECT_FALSE(finishCam->activeSelf());
    EXPECT_TRUE(playCam->activeSelf());
    EXPECT_FALSE(fade->activeSelf());
    EXPECT_GT(playerPosition().y, 0.0f);
    tw.StepSeconds(0.5);
    EXPECT_NEAR(playerPosition().y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(playerPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(playerPosition().z, -2.0f);
}

TEST_F(PlayerComeToSceneTest, FinishSwitchesToTheFinishViewLiftsAndChangesSceneAfterOneSecond) {
    BuildLevel();
    tw.StepSeconds(0.6);
    progression.Clear();

    come->FinishScene();
    EXPECT_FALSE(playCam->activeSelf());
    EXPECT_TRUE(finishCam->activeSelf());
    EXPECT_TRUE(fade->activeSelf());
    tw.StepSeconds(0.5);
    EXPECT_NEAR(playerPosition().y, 24.0f, 1e-4f);
    tw.StepSeconds(0.4);
    EXPECT_TRUE(progression.events().empty());
    EXPECT_EQ(tw.world().scenes().GetActiveSceneIndex(), 2);

    tw.StepSeconds(0.1);  // 1 s after the finish: DoChange hands over
    tw.Step();            // the next level's first frame
    EXPECT_EQ(tw.world().scenes().GetActiveSceneIndex(), 3);
    EXPECT_EQ(progression.events(), (std::vector{RecordedProgression::Complete("level0002"),
                                                 RecordedProgression::Start("level0003")}));
}

TEST_F(PlayerComeToSceneTest, ASecondFinishWhileFinishingChangesSceneOnlyOnce) {
    BuildLevel();
    tw.Step();
    progression.Clear();
    come->FinishScene();
    tw.StepSeconds(0.5);
    come->FinishScene();
    tw.StepSeconds(1.2);
    EXPECT_EQ(progression.events(), (std::vector{RecordedProgression::Complete("level0002"),
                                                 RecordedProgression::Start("level0003")}));
}

TEST_F(PlayerComeToSceneTest, WithoutALevelManagerTheFinishStaysInTheScene) {
    BuildLevel(/*withManager=*/false);
    tw.Step();
    come->FinishScene();
    tw.StepSeconds(1.5);
    EXPECT_EQ(tw.scene().name(), "level");
    EXPECT_TRUE(progression.events().empty());
    EXPECT_TRUE(tw.log().Contains("PlayerComeToScene on \"Player\": scene \"level\" has no NextLevelManager"));
}

TEST_F(PlayerComeToSceneTest, ACamsListWithoutBothCamerasIsReportedWhenTheLevelIsCreated) {
    struct Case {
        const char* what;
        int cams;  // entries kept: 0 none, 1 the finish camera, 2 both, 3 the play camera emptied
        bool error;
    };
    const Case cases[] = {{"no entry", 0, true}, {"one entry", 1, true}, {"both", 2, false}, {"null entry", 3, true}};
    for (const Case& c : cases) {
        const std::string name = std::string("Player with ") + c.what;
        tw.LoadBuilt(
            [&](platform::Scene& s) {
                GameObject& finish = s.CreateObject("Finish Camera");
                GameObject& play = s.CreateObject("Play Camera");
                auto& comer = s.CreateObject(name).AddComponent<PlayerComeToScene>();
                if (c.cams >= 1) comer.cams.emplace_back(&finish);
                if (c.cams >= 2) comer.cams.emplace_back(c.cams == 3 ? nullptr : &play);
            },
            2, "level");
        EXPECT_EQ(tw.log().Contains("PlayerComeToScene on \"" + name + "\": cams needs two camera objects"), c.error)
            << c.what;
        tw.Step();  // the arrival runs whatever the list holds
    }
}

}  // namespace

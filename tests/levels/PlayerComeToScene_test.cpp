/*
 * Checks how the player object enters and leaves a level. Arrival starts on the first frame: it
 * shows the play camera and brings the object down to height 0. FinishScene shows the finish
 * camera and the fade at once, lifts the object, and after one second hands over to
 * NextLevelManager, which reports completion and loads the next scene. The later tests cover the
 * camera list, checked when a scene file loads but not when the component is made in code.
 */
#include <gtest/gtest.h>

#include "RecordedProgression.h"
#include "GameTestWorld.h"
#include "levels/NextLevelManager.h"
#include "levels/PlayerComeToScene.h"
#include "platform/core/Transform.h"
#include "platform/scenes/SceneFile.h"
#include "platform/scenes/SceneManager.h"

using game::NextLevelManager;
using game::PlayerComeToScene;
using platform::GameObject;
using platform::Ref;
using testing_support::RecordedProgression;
using testing_support::GameTestWorld;

namespace {

// Holds Refs to the objects of the level that BuildLevel last made. They belong to that scene, so
// a test should not use them after the level has changed.
class PlayerComeToSceneTest : public ::testing::Test {
protected:
    // A level at list index 2: the arriving object at height 10, the finish camera shown and
    // the play camera hidden (so that the arrival's switch shows), the fade hidden.
    void BuildLevel(bool withManager = true) {
        tw.LoadBuilt(
            [&](platform::Scene& s) {
                // Optional, so that one test can see a finish with nobody to hand over to.
                if (withManager) s.CreateObject("Level Manager").AddComponent<NextLevelManager>();
                finishCam = &s.CreateObject("Finish Camera");
                playCam = &s.CreateObject("Play Camera");
                playCam->SetActive(false);
                fade = &s.CreateObject("Fade Out");
                fade->SetActive(false);
                GameObject& player = s.CreateObject("Player");
                player.transform().SetLocalPosition({3.0f, 10.0f, -2.0f});
                come = &player.AddComponent<PlayerComeToScene>();
                // The order matters: element 0 is the finish view, element 1 the play view.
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
    // After one frame the descent has begun but not ended, so the object is moved over time and
    // not placed at 0 in one go.
    EXPECT_GT(playerPosition().y, 0.0f);
    tw.StepSeconds(0.5);
    EXPECT_NEAR(playerPosition().y, 0.0f, 1e-4f);
    // Only the height is animated; x and z keep the values from BuildLevel.
    EXPECT_FLOAT_EQ(playerPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(playerPosition().z, -2.0f);
}

TEST_F(PlayerComeToSceneTest, FinishSwitchesToTheFinishViewLiftsAndChangesSceneAfterOneSecond) {
    BuildLevel();
    // Lets the arrival finish first, since it is over within about half a second, so the lift is
    // measured from height 0.
    tw.StepSeconds(0.6);
    // Drops the Start event of level 2, so that the list holds just what the finish causes.
    progression.Clear();

    come->FinishScene();
    EXPECT_FALSE(playCam->activeSelf());
    EXPECT_TRUE(finishCam->activeSelf());
    EXPECT_TRUE(fade->activeSelf());
    tw.StepSeconds(0.5);
    // The lift is complete halfway through the one-second wait, well before the scene goes away.
    EXPECT_NEAR(playerPosition().y, 24.0f, 1e-4f);
    tw.StepSeconds(0.4);
    // At 0.9 s after the finish nothing has been reported or loaded yet.
    EXPECT_TRUE(progression.events().empty());
    EXPECT_EQ(tw.world().scenes().GetActiveSceneIndex(), 2);

    tw.StepSeconds(0.1);  // 1 s after the finish: DoChange hands over
    tw.Step();            // the next level's first frame
    EXPECT_EQ(tw.world().scenes().GetActiveSceneIndex(), 3);
    EXPECT_EQ(progression.events(), (std::vector{RecordedProgression::Complete("level0002"),
                                                 RecordedProgression::Start("level0003")}));
}

// The second call comes 0.5 s after the first. If it set a timer of its own, that would be due at
// 1.5 s, within the 1.7 s covered here, and would add events to the list.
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
    // Goes past the one-second mark, so the handover has been tried and has ended in the log line
    // instead of a scene change.
    tw.StepSeconds(1.5);
    EXPECT_EQ(tw.scene().name(), "level");
    EXPECT_TRUE(progression.events().empty());
    EXPECT_TRUE(tw.log().Contains("PlayerComeToScene on \"Player\": scene \"level\" has no NextLevelManager"));
}

// A level file whose cams list lacks a camera is refused when it loads, with the file, the object
// and the field; the running scene stays.
TEST_F(PlayerComeToSceneTest, ACamsListWithoutBothCamerasIsRefusedAtLoad) {
    // The member texts end with a comma because "fadeOut" follows them in the JSON; the empty text
    // then still leaves a valid file.
    const struct {
        const char* what;
        const char* cams;   // the "cams" member, or empty to leave it out
        const char* error;  // after "PlayerComeToScene field "; empty: the file loads
    } cases[] = {
        {"left out", "", R"("cams": missing required list of object reference)"},
        {"empty", R"("cams": [],)", R"("cams": needs two camera objects, the finish view then the play view (it has 0))"},
        {"one entry", R"("cams": [{"ref": "finish"}],)",
         R"("cams": needs two camera objects, the finish view then the play view (it has 1))"},
        {"no finish view", R"("cams": [null, {"ref": "play"}],)", R"("cams": element 0 (the finish view) is null)"},
        {"no play view", R"("cams": [{"ref": "finish"}, null],)", R"("cams": element 1 (the play view) is null)"},
        {"both", R"("cams": [{"ref": "finish"}, {"ref": "play"}],)", ""},
        {"a third entry", R"("cams": [{"ref": "finish"}, {"ref": "play"}, null],)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One world serves all the rows, so each starts from "old" again; otherwise a row that
        // loads would leave its level active for the next.
        tw.LoadBuilt([](platform::Scene& s) { s.CreateObject("Old"); }, 1, "old");
        const std::string text = std::string(R"({"objects": [
          {"id": "finish", "name": "Finish Camera", "active": false, "components": [{"type": "Camera"}]},
          {"id": "play", "name": "Play Camera", "components": [{"type": "Camera"}]},
          {"id": "fade", "name": "Fade Out", "active": false},
          {"id": "player", "name": "Player", "components": [{"type": "PlayerComeToScene", "fields": {)") +
                                 c.cams + R"( "fadeOut": {"ref": "fade"}}}]}]})";
        std::string error;
        // As the checks follow without a Step, error and the active scene are already settled when
        // this returns.
        tw.world().RequestScene(
            2, "level", [&](platform::Scene& s) { BuildScene(platform::ParseSceneText(text, "level.json"), s); },
            [&](const std::exception& e) { error = e.what(); });
        if (*c.error == '\0') {
            EXPECT_EQ(error, "");
            EXPECT_EQ(tw.scene().name(), "level");
            tw.Step();  // the arrival shows the play view
            EXPECT_TRUE(tw.scene().FindObjectOfType<PlayerComeToScene>()->cams[1]->activeSelf());
            continue;
        }
        // Names the file, the object's id with its name in brackets, and the field.
        EXPECT_EQ(error, std::string("level.json: object \"player\" (Player), PlayerComeToScene field ") + c.error);
        EXPECT_EQ(tw.scene().name(), "old");
    }
}

// A component made in code is not checked; a short list then switches only the views it has.
TEST_F(PlayerComeToSceneTest, ACamsListMadeInCodeWithoutThePlayViewStillArrivesAndFinishes) {
    tw.LoadBuilt(
        [&](platform::Scene& s) {
            finishCam = &s.CreateObject("Finish Camera");
            GameObject& player = s.CreateObject("Player");
            come = &player.AddComponent<PlayerComeToScene>();
            // One entry means a finish view and no play view. Arrival can still hide it and
            // FinishScene can still show it; fadeOut is unset here as well.
            come->cams = {finishCam};
        },
        2, "level");
    tw.Step();
    EXPECT_FALSE(finishCam->activeSelf());
    come->FinishScene();
    EXPECT_TRUE(finishCam->activeSelf());
}

}  // namespace

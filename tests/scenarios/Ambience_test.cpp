// The ambience and settings of the real level scenes: water, billboards, the level banner, the
// tutorial pointer on the first level and the settings panel with the haptics toggle.

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "feedback/Guide.h"
#include "feedback/LookAtCamera.h"
#include "feedback/SeaAnimation.h"
#include "feedback/SettingsPanel.h"
#include "feedback/Vibration.h"
#include "feedback/VibrationOnOff.h"
#include "game/Level.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "progress/StoreKeys.h"

using testing_support::GameTestWorld;
namespace keys = game::keys;

namespace {


class Ambience : public ::testing::Test {
protected:
    void SetUp() override { game::Vibration::ChangeStatus(true); }
    void TearDown() override { game::Vibration::ChangeStatus(true); }

    void Load(int index) {
        tw.world().scenes().LoadSceneNow(index);
        tw.Step();
    }
    platform::Scene& S() { return tw.scene(); }
    // The object named `name`, hidden ones included.
    platform::GameObject& Named(const char* name) {
        for (const auto& o : S().objects())
            if (o->name() == name) return *o;
        throw std::runtime_error(std::string("no object ") + name);
    }
    glm::vec2 CentreOf(const char* name) {
        return static_cast<platform::RectTransform&>(Named(name).transform()).screenRect().center();
    }
    // One tap at `at`: down for one frame, then up.
    void Tap(glm::vec2 at) {
        tw.input().Hold(at);
        tw.Step();
        tw.input().Release();
        tw.Step();
    }

    GameTestWorld tw;
};

TEST_F(Ambience, EveryLevelHasScrollingWaterFacingLabelsABannerThatGoesAndTheSettingsButton) {
    for (int level = game::kFirstLevelIndex; level < tw.world().scenes().sceneCount(); ++level) {
        SCOPED_TRACE(testing::Message() << "scene " << level);
        Load(level);
        const auto water = S().FindObjectsOfType<game::SeaAnimation>();
        ASSERT_GT(water.size(), 1u);
        tw.Step(10);
        EXPECT_GT(water.front()->offsetX(), 0.0f);
        EXPECT_EQ(water.front()->offsetX(), water.back()->offsetX());  // the tiles move as one sea
        EXPECT_EQ(S().FindObjectsOfType<game::LookAtCamera>().size(), 2u);
        EXPECT_NE(S().Find("Level Banner"), nullptr);
        tw.StepSeconds(2.0);
        EXPECT_EQ(S().Find("Level Banner"), nullptr);
        EXPECT_NE(S().FindObjectOfType<game::SettingsPanel>(), nullptr);
        EXPECT_EQ(S().FindObjectOfType<game::Guide>() != nullptr, level == game::kFirstLevelIndex);
    }
}

TEST_F(Ambience, TheFirstTapDismissesThePointerAndStillStartsTheJoystick) {
    Load(game::kFirstLevelIndex);
    platform::Ref<platform::GameObject> guide(S().Find("Guide"));
    ASSERT_TRUE(guide);
    tw.Step(30);
    ASSERT_TRUE(guide);

    tw.input().Hold(CentreOf("Hand"));  // right on the hand
    tw.Step();
    EXPECT_FALSE(guide);
    EXPECT_EQ(tw.store().Get(keys::kGuide), "OK");
    EXPECT_TRUE(S().FindObjectOfType<platform::Joystick>()->isPressed());  // the same tap drives

    // Back in the first level later (a restart, or the level again): no pointer.
    tw.input().Release();
    Load(game::kFirstLevelIndex);
    EXPECT_EQ(S().Find("Guide"), nullptr);
}

TEST_F(Ambience, TheGearOpensTheSettingsWhoseButtonSwitchesHapticsOff) {
    Load(game::kFirstLevelIndex);
    platform::GameObject& panel = *S().FindObjectOfType<game::SettingsPanel>()->panel;
    EXPECT_FALSE(panel.activeSelf());

    Tap(CentreOf("Settings Button"));
    ASSERT_TRUE(panel.activeSelf());
    EXPECT_FALSE(S().FindObjectOfType<platform::Joystick>()->isPressed());  // the gear took the tap

    Tap(CentreOf("Haptics Button"));
    EXPECT_EQ(tw.store().Get(keys::kVibrationStatus), "Off");
    EXPECT_FALSE(game::Vibration::status());
    EXPECT_EQ(Named("Haptics Button").GetComponent<platform::Image>()->sprite, "haptics_off");

    Tap(CentreOf("Close Button"));
    EXPECT_FALSE(panel.activeSelf());

    // A relaunch into the next level restores the saved choice before its first frame, though
    // its panel stays closed.
    game::Vibration::ChangeStatus(true);  // a new process starts with haptics on
    Load(game::kFirstLevelIndex + 1);
    EXPECT_FALSE(game::Vibration::status());
    EXPECT_FALSE(S().FindObjectOfType<game::SettingsPanel>()->isOpen());
    EXPECT_EQ(Named("Haptics Button").GetComponent<platform::Image>()->sprite, "haptics_off");
}

}  // namespace

/*
 * Checks the haptics button against three things that must agree: the process-wide Vibration
 * status, the "VibrationStatus" text in the store and the sprite on the button's Image. A test
 * builds the button in a GameTestWorld, steps one frame so that Start can read the store, then
 * presses by calling VibrationStatusChange. The status is not part of the world, so it carries
 * over from one test to the next unless it is reset.
 */
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "feedback/SoundPlay.h"
#include "feedback/Vibration.h"
#include "feedback/VibrationOnOff.h"
#include "platform/ui/Image.h"

using namespace platform;
using game::Vibration;
using game::VibrationOnOff;
using testing_support::GameTestWorld;

namespace {

class VibrationOnOffTest : public ::testing::Test {
protected:
    // The status is static: without this, a test that ends on "off" would decide how the next one
    // starts.
    void SetUp() override { Vibration::ChangeStatus(true); }
    void TearDown() override { Vibration::ChangeStatus(true); }

    // The settings button as a level scene holds it; Start runs on the first frame.
    VibrationOnOff& MakeButton() {
        GameObject& o = tw.Create("haptics button");
        image = &o.AddComponent<Image>();
        image->sprite = "scene-picture";
        VibrationOnOff& b = o.AddComponent<VibrationOnOff>();
        // Element 0 is the sprite for on, element 1 for off. The list has to be filled before the
        // first Step, because Start may already pick from it.
        b.hapticStatusSprites = {"haptics-on", "haptics-off"};
        return b;
    }
    GameTestWorld tw;
    Image* image = nullptr;
};

TEST_F(VibrationOnOffTest, ToggleSequenceFromAFreshInstall) {
    VibrationOnOff& b = MakeButton();
    tw.Step();
    EXPECT_TRUE(Vibration::status());
    EXPECT_FALSE(tw.store().HasKey("VibrationStatus"));
    // With nothing saved, Start leaves the scene's own picture and writes no key, so a fresh
    // install stays distinguishable from a saved "On".
    EXPECT_EQ(image->sprite, "scene-picture");

    struct Press {
        const char* stored;
        bool on;
        const char* sprite;
    };
    for (const Press& expected : {Press{"Off", false, "haptics-off"}, Press{"On", true, "haptics-on"},
                                  Press{"Off", false, "haptics-off"}}) {
        b.VibrationStatusChange();
        EXPECT_EQ(tw.store().GetString("VibrationStatus"), expected.stored);
        EXPECT_EQ(Vibration::status(), expected.on);
        EXPECT_EQ(image->sprite, expected.sprite);
    }
}

TEST_F(VibrationOnOffTest, RestoreReadsTheSavedChoice) {
    struct Case {
        const char* stored;
        bool on;
        const char* sprite;
        const char* afterPress;  // what one press then writes
    };
    for (const Case& c : {Case{"On", true, "haptics-on", "Off"}, Case{"Off", false, "haptics-off", "On"},
                          Case{"garbage", false, "haptics-off", "On"}}) {
        GameTestWorld fresh;
        fresh.store().SetString("VibrationStatus", c.stored);
        // Starts from the opposite of the expected status, so the check passes only if Start
        // really applied the stored text. For "On" the flag is false beforehand.
        Vibration::ChangeStatus(!c.on);
        GameObject& o = fresh.Create("button");
        Image& img = o.AddComponent<Image>();
        VibrationOnOff& b = o.AddComponent<VibrationOnOff>();
        b.hapticStatusSprites = {"haptics-on", "haptics-off"};
        fresh.Step();
        EXPECT_EQ(Vibration::status(), c.on) << c.stored;
        EXPECT_EQ(img.sprite, c.sprite) << c.stored;
        b.VibrationStatusChange();
        EXPECT_EQ(fresh.store().GetString("VibrationStatus"), c.afterPress) << c.stored;
    }
}

TEST_F(VibrationOnOffTest, TheFlagOutlivesTheSceneAndTheClearAll) {
    VibrationOnOff& b = MakeButton();
    tw.Step();
    b.VibrationStatusChange();  // off
    // Replaces the scene, so b and image must not be used from here on. The new scene has no
    // button that could restore the status.
    tw.LoadBuilt([](Scene& s) {
        game::SoundPlay& sound = s.CreateObject("sound").AddComponent<game::SoundPlay>();
        sound.collectSound = "collect.wav";
    });
    tw.store().DeleteAll();
    tw.Step();
    tw.scene().FindObjectOfType<game::SoundPlay>()->PlayCollect();
    // The recorded sound proves that PlayCollect ran, so zero pulses come from the flag and not
    // from a call that did nothing.
    EXPECT_EQ(tw.audio().plays.size(), 1u);
    EXPECT_EQ(tw.haptics().pulses, 0);  // still off for the rest of the run
}

}  // namespace

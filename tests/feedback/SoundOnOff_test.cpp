/*
 * Checks the music and sound buttons: a press flips the saved choice, the audio switch and the
 * button's picture together, without touching the other kind. At the start a button shows and
 * applies the saved choice; with none saved it is on and nothing is written. MakeButton files each
 * button's Image under its kind, so the tests can look up the picture by name.
 */
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "feedback/SoundOnOff.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Image.h"

using namespace platform;
using game::SoundOnOff;
using testing_support::GameTestWorld;

namespace {

class SoundOnOffTest : public ::testing::Test {
protected:
    SoundOnOff& MakeButton(const std::string& kind) {
        GameObject& o = tw.Create(kind + " button");
        Image& image = o.AddComponent<Image>();
        // This differs from both status pictures, so seeing one of them proves that the button set
        // it.
        image.sprite = "scene-picture";
        images[kind] = &image;
        SoundOnOff& b = o.AddComponent<SoundOnOff>();
        b.kind = kind;
        // The order matters: the first picture is for on, the second for off.
        b.statusSprites = {kind + "-on", kind + "-off"};
        return b;
    }
    GameTestWorld tw;
    std::map<std::string, Image*> images;
};

TEST_F(SoundOnOffTest, EachButtonSwitchesAndKeepsItsOwnChoice) {
    SoundOnOff& music = MakeButton("music");
    SoundOnOff& sound = MakeButton("sound");
    // A loop must exist before the presses, so that its volume can be followed.
    tw.audio().SetLoop(AudioBackend::kMusicLoop, "music.json", 0.6f);
    tw.Step();
    EXPECT_FALSE(tw.store().HasKey("MusicStatus"));
    EXPECT_FALSE(tw.store().HasKey("SoundStatus"));
    EXPECT_EQ(images["music"]->sprite, "music-on");

    music.StatusChange();
    EXPECT_EQ(tw.store().GetString("MusicStatus"), "Off");
    EXPECT_FALSE(tw.store().HasKey("SoundStatus"));
    EXPECT_FALSE(tw.audio().musicOn());
    EXPECT_TRUE(tw.audio().effectsOn());
    EXPECT_EQ(tw.audio().loops.at(AudioBackend::kMusicLoop).volume, 0.0f);
    EXPECT_EQ(images["music"]->sprite, "music-off");
    EXPECT_EQ(images["sound"]->sprite, "sound-on");

    sound.StatusChange();
    EXPECT_EQ(tw.store().GetString("SoundStatus"), "Off");
    EXPECT_FALSE(tw.audio().effectsOn());
    music.StatusChange();
    EXPECT_EQ(tw.store().GetString("MusicStatus"), "On");
    // Switching off took the volume to 0, so getting 0.6 back shows that the loop's own volume was
    // remembered.
    EXPECT_EQ(tw.audio().loops.at(AudioBackend::kMusicLoop).volume, 0.6f);
    EXPECT_EQ(images["music"]->sprite, "music-on");
}

TEST_F(SoundOnOffTest, ASavedChoiceIsShownAndAppliedAtStart) {
    tw.store().SetString("SoundStatus", "Off");
    MakeButton("sound");
    MakeButton("music");
    tw.Step();
    EXPECT_EQ(images["sound"]->sprite, "sound-off");
    EXPECT_EQ(images["music"]->sprite, "music-on");
    EXPECT_FALSE(tw.audio().effectsOn());
    EXPECT_TRUE(tw.audio().musicOn());
}

TEST_F(SoundOnOffTest, KindIsMusicOrSound) {
    const auto* type = ComponentRegistry::Get().Find("SoundOnOff");
    ASSERT_NE(type, nullptr);
    // The check reads just the field values, so a component without a game object is enough. An
    // empty result means the fields are accepted.
    SoundOnOff b;
    for (const char* kind : {"music", "sound"}) {
        b.kind = kind;
        EXPECT_FALSE(type->Check(b)) << kind;
    }
    b.kind = "effects";
    const auto fault = type->Check(b);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->field, "kind");
}

}  // namespace

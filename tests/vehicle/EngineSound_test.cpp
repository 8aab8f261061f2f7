/*
 * Checks how loud the idle and drive loops are at a given speed, and that disabling the component
 * removes its two loops from the audio backend while another loop stays.
 */
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "vehicle/EngineSound.h"

using game::EngineSound;
using testing_support::GameTestWorld;

namespace {

TEST(EngineSoundTest, TheHumRisesWithTheSpeed) {
    // The idle column falls from 19/64 at rest to 10/64 at speed 12 while the drive column climbs
    // from 0 to 32/64; the rows beyond either end hold the end values.
    const struct { float speed, idle, drive; } cases[] = {
        {0.0f, 0.296875f, 0.0f},       // standing: the low hum only (volumes in steps of 1/64)
        {6.0f, 0.21875f, 0.25f},       // half speed
        {12.0f, 0.15625f, 0.5f},       // full
        {20.4f, 0.15625f, 0.5f},       // the bonus speed is no louder
        {-3.0f, 0.296875f, 0.0f},
    };
    for (const auto& c : cases) {
        const EngineSound::Mix mix = EngineSound::MixAt(c.speed, 0.5f);
        EXPECT_FLOAT_EQ(mix.idle, c.idle) << c.speed;
        EXPECT_FLOAT_EQ(mix.drive, c.drive) << c.speed;
    }
}

TEST(EngineSoundTest, DisablingStopsBothLoops) {
    GameTestWorld tw;
    EngineSound& e = tw.Create("vehicle").AddComponent<EngineSound>();
    tw.audio().SetLoop(EngineSound::kIdleLoop, "engine_idle.wav", 0.3f);
    tw.audio().SetLoop(EngineSound::kDriveLoop, "engine_drive.wav", 0.1f);
    tw.audio().SetLoop(platform::AudioBackend::kMusicLoop, "music.json", 0.6f);
    e.SetEnabled(false);
    ASSERT_EQ(tw.audio().loops.size(), 1u);
    EXPECT_EQ(tw.audio().loops.count("music"), 1u);
}

}  // namespace

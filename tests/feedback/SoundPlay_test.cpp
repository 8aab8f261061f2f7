/*
 * Checks which sound requests are played and which are dropped. Collect, send, open and fail share
 * one timer, and each request that passes it gives a haptic pulse. The coin and fanfare sounds
 * stay out of that limit, give no pulse and are held back just from repeating themselves. The
 * tests step the world to advance the timers, make requests, and then compare the clips and pulses
 * recorded by the test backends. Music, tap sound and saved switches are checked at the start of
 * the component.
 */
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "feedback/SoundPlay.h"
#include "feedback/Vibration.h"

using namespace platform;
using game::SoundPlay;
using game::Vibration;
using testing_support::GameTestWorld;

namespace {

// One request: after `framesBefore` frames of 1/60 s, ask for a sound.
struct Request {
    // Counted from the previous request, not from the start of the test, because the test steps
    // before each one.
    int framesBefore;
    void (SoundPlay::*play)();
};

struct RateCase {
    const char* name;
    std::vector<Request> requests;
    std::vector<std::string> played;
};

class SoundPlayTest : public ::testing::TestWithParam<RateCase> {
protected:
    // The vibration switch is static, so it outlives a test. It is turned on before and after each
    // one because a test here turns it off.
    void SetUp() override { Vibration::ChangeStatus(true); }
    void TearDown() override { Vibration::ChangeStatus(true); }

    SoundPlay& MakeSound() {
        SoundPlay& s = tw.Create("sound").AddComponent<SoundPlay>();
        s.collectSound = "collect.wav";
        s.sendSound = "send.wav";
        s.openSound = "open.wav";
        s.failSound = "fail.wav";
        return s;
    }
    std::vector<std::string> Played() {
        std::vector<std::string> out;
        for (const auto& p : tw.audio().plays) out.push_back(p.clip);
        return out;
    }
    GameTestWorld tw;
};

TEST_P(SoundPlayTest, SharedRateLimit) {
    SoundPlay& s = MakeSound();
    for (const Request& r : GetParam().requests) {
        tw.Step(r.framesBefore);
        (s.*r.play)();
    }
    EXPECT_EQ(Played(), GetParam().played);
    // One pulse for each clip played means that a dropped request gives no pulse either.
    EXPECT_EQ(tw.haptics().pulses, static_cast<int>(GetParam().played.size()));
    for (const auto& p : tw.audio().plays) EXPECT_EQ(p.volume, 1.0f);
}

// The timer starts at exactly the limit and must be above it, so a request before any frame is
// dropped and one after a single frame plays. The last argument turns each case's name into a test
// name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundPlayTest,
    ::testing::Values(
        RateCase{"BeforeTheFirstFrameTheTimerIsExactlyTheLimit", {{0, &SoundPlay::PlayCollect}}, {}},
        RateCase{"AfterOneFrameItPlays", {{1, &SoundPlay::PlayCollect}}, {"collect.wav"}},
        RateCase{"TwoRequestsInOneFrame",
                 {{1, &SoundPlay::PlayCollect}, {0, &SoundPlay::PlayCollect}},
                 {"collect.wav"}},
        RateCase{"CollectThenSendAFifthOfTheLimitLater",
                 {{1, &SoundPlay::PlayCollect}, {3, &SoundPlay::PlaySend}},
                 {"collect.wav"}},
        RateCase{"SevenFramesAreMoreThanTheLimit",
                 {{1, &SoundPlay::PlayCollect}, {7, &SoundPlay::PlaySend}},
                 {"collect.wav", "send.wav"}},
        RateCase{"EachOperationItsClip",
                 {{1, &SoundPlay::PlayCollect},
                  {7, &SoundPlay::PlaySend},
                  {7, &SoundPlay::PlayOpen},
                  {7, &SoundPlay::PlayFail}},
                 {"collect.wav", "send.wav", "open.wav", "fail.wav"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundPlayTest, WithHapticsOffSoundsPlayWithoutAPulse) {
    SoundPlay& s = MakeSound();
    Vibration::ChangeStatus(false);
    tw.Step(1);
    s.PlayOpen();
    EXPECT_EQ(Played(), std::vector<std::string>{"open.wav"});
    EXPECT_EQ(tw.haptics().pulses, 0);
}

TEST_F(SoundPlayTest, ADroppedRequestDoesNotRestartTheWindow) {
    SoundPlay& s = MakeSound();
    // Without this frame the timer would still be at the limit and the collect itself would be
    // dropped.
    tw.Step(1);
    s.PlayCollect();
    tw.Step(3);
    s.PlaySend();  // dropped, and the timer keeps running from the collect
    tw.Step(4);
    // If the drop had restarted the timer, just 4 frames would have passed, which is still inside
    // the limit, and this send would be lost.
    s.PlaySend();  // 7 frames after the collect
    EXPECT_EQ(Played(), (std::vector<std::string>{"collect.wav", "send.wav"}));
}

// The extra sounds: no pulse, out of the shared limit, each only kept from repeating itself.
TEST_F(SoundPlayTest, ExtrasKeepOutOfTheSharedLimitAndGiveNoPulse) {
    SoundPlay& s = MakeSound();
    s.fanfareSound = "fanfare.wav";
    s.coinSound = "coin.wav";
    tw.Step(1);
    s.PlayCollect();
    s.PlayCoin();     // beside the collect in the same frame
    s.PlayCoin();     // again at once: dropped
    // The coin has just played, yet the fanfare is heard in the same frame, so the two do not
    // block each other.
    s.PlayFanfare();
    tw.Step(4);       // 1/15 s: past the extras' gap, inside the shared limit
    s.PlayCoin();
    s.PlaySend();     // still inside the shared limit of the collect
    EXPECT_EQ(Played(), (std::vector<std::string>{"collect.wav", "coin.wav", "fanfare.wav", "coin.wav"}));
    EXPECT_EQ(tw.haptics().pulses, 1);
}

TEST_F(SoundPlayTest, StartPlaysTheMusicAndSetsTheTap) {
    SoundPlay& s = MakeSound();
    s.music = "music.json";
    s.tapSound = "tap.wav";
    tw.Step(1);
    // The assertion comes first because at() throws when there is no music loop.
    ASSERT_EQ(tw.audio().loops.count(AudioBackend::kMusicLoop), 1u);
    EXPECT_EQ(tw.audio().loops.at(AudioBackend::kMusicLoop).clip, "music.json");
    EXPECT_EQ(tw.audio().loops.at(AudioBackend::kMusicLoop).volume, SoundPlay::kMusicVolume);
    EXPECT_EQ(tw.audio().tapClip, "tap.wav");
    EXPECT_FALSE(tw.store().HasKey("MusicStatus")) << "nothing is written until the player switches";
}

TEST_F(SoundPlayTest, SavedSwitchesHoldFromTheLevelsStart) {
    // Both choices must be saved before the first frame, since they are applied when the component
    // starts.
    tw.store().SetString("MusicStatus", "Off");
    tw.store().SetString("SoundStatus", "Off");
    SoundPlay& s = MakeSound();
    s.music = "music.json";
    s.coinSound = "coin.wav";
    tw.Step(1);
    // The loop is still set while music is off, but at volume 0.
    EXPECT_EQ(tw.audio().loops.at(AudioBackend::kMusicLoop).volume, 0.0f);
    s.PlayCollect();
    s.PlayCoin();
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(tw.haptics().pulses, 1) << "the collect's pulse is given though its sound is off";
}

}  // namespace

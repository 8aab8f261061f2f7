#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "TestWorld.h"
#include "platform/replay/Recording.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/replay/SessionReplay.h"
#include "platform/ui/UiSystem.h"

using namespace platform;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

RecordedFrame Frame(float dt, bool held = false, bool pressed = false, glm::vec2 at = {}, glm::vec2 stick = {},
                    glm::vec2 screen = {540, 960}) {
    RecordedFrame f;
    f.deltaTime = dt;
    f.input.pointerHeld = held;
    f.input.pointerPressed = pressed;
    f.input.pointerPosition = at;
    f.input.stickAxes = stick;
    f.screenSize = screen;
    return f;
}

std::string Encode(const std::vector<RecordedFrame>& frames, const nlohmann::json& end) {
    std::string bytes = EncodeRecordingHeader({{"version", "test"}});
    FrameEncoder encoder;
    for (const RecordedFrame& f : frames) encoder.Add(f, bytes);
    encoder.EndRun(bytes);
    return bytes + EncodeRecordingEnd(end);
}

// Frames a hand makes: measured frame times, a finger that drags, a stick, a resize, the
// decisions about other threads' work.
std::vector<RecordedFrame> HandFrames(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-0.004f, 0.006f);
    std::vector<RecordedFrame> frames;
    glm::vec2 finger{400, 600};
    for (int i = 0; i < n; ++i) {
        const bool held = (i / 90) % 2 == 1;
        if (held) finger += glm::vec2(std::sin(i * 0.1f) * 3.0f, 2.5f);
        RecordedFrame f = Frame(1.0f / 60.0f + jitter(rng), held, held && (i % 90) == 0, finger,
                                (i / 200) % 2 ? glm::vec2(0.7f, -0.3f) : glm::vec2(0.0f), i < n / 2 ? glm::vec2(540, 960)
                                                                                                  : glm::vec2(600, 1000));
        if (i % 37 == 5) f.outside.emplace_back(OutsideChannel::AdEvents, 1 + i % 3);
        if (i == 50) f.outside.emplace_back(OutsideChannel::SceneLoads, 1);
        frames.push_back(f);
    }
    return frames;
}

TEST(RecordingTest, FramesComeBackExactly) {
    const float fixed = 1.0f / 60.0f;
    const std::vector<std::pair<std::string, std::vector<RecordedFrame>>> cases = {
        {"no frames", {}},
        {"one frame", {Frame(fixed)}},
        {"idle frames on the fixed clock", std::vector<RecordedFrame>(500, Frame(fixed))},
        {"a press, a hold, a release",
         {Frame(fixed), Frame(fixed, true, true, {10, 20}), Frame(fixed, true, false, {10, 20}),
          Frame(fixed, true, false, {10, 20}), Frame(fixed, false, false, {10, 20}), Frame(fixed)}},
        {"two presses in a row", {Frame(fixed, true, true, {5, 5}), Frame(fixed, true, true, {5, 5})}},
        {"negative and tiny values",
         {Frame(0.1f, false, false, {}, {-1.0f, 1.0f}), Frame(1e-7f, false, false, {-0.0f, 3e38f}, {1.0f, -1.0f})}},
        {"a hand's minute", HandFrames(3600, 7)},
    };
    for (const auto& [name, frames] : cases) {
        const nlohmann::json end = {{"frames", frames.size()}};
        const Recording r = DecodeRecording(Encode(frames, end), name);
        EXPECT_EQ(r.header.value("version", ""), "test") << name;
        ASSERT_EQ(r.frames.size(), frames.size()) << name;
        for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(r.frames[i], frames[i]) << name << ", frame " << i;
        ASSERT_TRUE(r.end) << name;
        EXPECT_EQ(*r.end, end) << name;
    }
}

TEST(RecordingTest, AMinuteOfHandPlayTakesFarLessThanAHundredKilobytes) {
    const std::string bytes = Encode(HandFrames(3600, 3), {});
    EXPECT_LT(bytes.size(), 100u * 1024u) << bytes.size();
    const std::string idle = Encode(std::vector<RecordedFrame>(3600, Frame(1.0f / 60.0f)), {});
    EXPECT_LT(idle.size(), 200u) << "identical frames are one run";
}

TEST(RecordingTest, AFileCutShortReadsUpToItsLastWholeFrame) {
    const std::vector<RecordedFrame> frames = HandFrames(300, 5);
    const std::string whole = Encode(frames, {{"frames", 300}});
    size_t lastCount = 0;
    const size_t header = EncodeRecordingHeader({{"version", "test"}}).size();
    for (size_t cut = header; cut < whole.size(); cut += 7) {
        const Recording r = DecodeRecording(whole.substr(0, cut), "cut");
        EXPECT_FALSE(r.end);
        ASSERT_LE(r.frames.size(), frames.size());
        EXPECT_GE(r.frames.size(), lastCount) << "more bytes never give fewer frames";
        lastCount = r.frames.size();
        for (size_t i = 0; i < r.frames.size(); ++i) ASSERT_EQ(r.frames[i], frames[i]) << "cut at " << cut;
    }
}

TEST(RecordingTest, WhatIsNoRecordingIsOneLineNamingTheFile) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "x.rec is not a scraper recording"},
        {"PNG...", "x.rec is not a scraper recording"},
        {std::string(kRecordingMagic) + "\x05{\"a\"", "x.rec ends inside its header"},
        {std::string(kRecordingMagic) + "\x03{a}", "x.rec: its header is not JSON"},
        {std::string(kRecordingMagic) + "\x02[]", "x.rec: its header is not a JSON object"},
    };
    for (const auto& [bytes, message] : cases) {
        try {
            DecodeRecording(bytes, "x.rec");
            ADD_FAILURE() << "accepted: " << message;
        } catch (const RecordingError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_THROW(ReadRecording("/nonexistent/x.rec"), RecordingError);
}

// Takes a stick from the frame number and says "finished" to every third decision.
struct FrameStick : InputSource {
    void Sample(InputState& state, double, long long frame) override {
        state.stickAxes = {float(frame % 5) * 0.25f, 0.0f};
        state.pointerHeld = frame % 7 < 3;
    }
};

TEST(RecordingTest, ARecordedWorldReplaysItsFramesAndDecisions) {
    TempDir dir;
    const std::string path = (dir.path() / "s.rec").string();
    FrameStick live;
    std::vector<std::uint32_t> takenLive;
    {
        TestWorld tw;
        SessionRecorder recorder(path, {{"version", "test"}}, live, tw.log());
        recorder.Attach(tw.world());
        for (int i = 1; i <= 120; ++i) {
            InputState state;
            tw.world().time().deltaTime = 0.01f + 0.0001f * float(i % 9);  // as the frame set it
            recorder.Sample(state, 0.0, i);
            takenLive.push_back(recorder.Take(OutsideChannel::AdEvents, i % 3 == 0 ? i : 0));
            recorder.AfterFrame();
        }
        recorder.Finish({{"frames", recorder.frames()}});
    }
    Recording r = ReadRecording(path);
    ASSERT_EQ(r.frames.size(), 120u);
    ASSERT_TRUE(r.end);
    EXPECT_EQ(r.end->value("frames", 0), 120);

    TestWorld tw;
    SessionReplay replay(std::move(r));
    replay.Attach(tw.world());
    for (int i = 1; i <= 120; ++i) {
        ASSERT_FLOAT_EQ(replay.NextDeltaTime(), 0.01f + 0.0001f * float(i % 9));
        InputState state, expected;
        replay.Sample(state, 0.0, i);
        live.Sample(expected, 0.0, i);
        EXPECT_EQ(state.stickAxes, expected.stickAxes);
        EXPECT_EQ(state.pointerHeld, expected.pointerHeld);
        EXPECT_EQ(tw.world().ui().screenSize(), glm::vec2(1080, 1920));
        EXPECT_EQ(replay.Take(OutsideChannel::AdEvents, 999), takenLive[i - 1]) << "frame " << i;
        EXPECT_EQ(replay.Take(OutsideChannel::SceneLoads, 999), 0u) << "never decided in the session";
    }
    EXPECT_EQ(replay.framesLeft(), 0u);
}

}  // namespace

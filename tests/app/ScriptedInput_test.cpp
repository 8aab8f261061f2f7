#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestWorld.h"
#include "platform/input/ScriptedInput.h"
#include "platform/time/GameTime.h"

using namespace platform;

namespace {

ScriptedInput Parse(const std::string& text) {
    std::istringstream in(text);
    return ScriptedInput::Parse(in, "run.txt");
}

TEST(ScriptedInputTest, ParsesStepsCommentsAndBlankLines) {
    const ScriptedInput script = Parse(
        "# drive up, then let go\n"
        "\n"
        "0.5 hold 540 400 stick 0 1   # press\n"
        "  1 stick -0.5 0.25\n"
        "2.5 release\n");
    const auto& s = script.steps();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].time, 0.5);
    EXPECT_TRUE(s[0].held);
    EXPECT_EQ(s[0].position, glm::vec2(540, 400));
    EXPECT_EQ(s[0].stick, glm::vec2(0, 1));
    EXPECT_FALSE(s[1].held);  // no pointer word: pointer up
    EXPECT_EQ(s[1].stick, glm::vec2(-0.5f, 0.25f));
    EXPECT_FALSE(s[2].held);
    EXPECT_EQ(s[2].stick, glm::vec2(0, 0));  // no stick word: centred
}

TEST(ScriptedInputTest, BadLinesNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"hold 1 2", "run.txt:1: the time must be a number, found 'hold'"},
        {"# ok\n1 hold 1", "run.txt:2: the y of 'hold' is missing"},
        {"1 hold 1 y", "run.txt:1: the y of 'hold' must be a number, found 'y'"},
        {"-1 release", "run.txt:1: the time must not be negative"},
        {"2 release\n1 release", "run.txt:2: the time goes back (the line before is later)"},
        {"1 stick 1.5 0", "run.txt:1: stick axis 1.5 is outside -1..1"},
        {"1 stick 0", "run.txt:1: the y of 'stick' is missing"},
        {"1 jump", "run.txt:1: unknown word 'jump' (expected hold, release or stick)"},
        {"1", "run.txt:1: expected hold, release or stick after the time"},
        {"1 hold 1 2 release", "run.txt:1: 'hold' or 'release' given twice"},
        {"1 stick 0 0 stick 1 1", "run.txt:1: 'stick' given twice"},
        {"nan release", "run.txt:1: the time must be a number, found 'nan'"},
        // What an error quotes is cut and escaped: one short line whatever the file holds.
        {"1 \x01\x1b[2J\xff", "run.txt:1: unknown word '\\x01\\x1b[2J\\xff' (expected hold, release or stick)"},
        {"1 hold 1 yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
         "run.txt:1: the y of 'hold' must be a number, found 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy' (cut, 60 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Parse(c.text);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(ScriptedInputTest, MissingFileIsAClearError) {
    try {
        ScriptedInput::Load("/nonexistent/run.txt");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot read input file /nonexistent/run.txt");
    }
}

// A file far larger than any script is refused before a byte of it is read.
TEST(ScriptedInputTest, AHugeFileIsRefusedBeforeReading) {
    testing_support::TempDir tmp;
    const std::filesystem::path huge = tmp.path() / "huge.txt";
    std::ofstream{huge};
    std::filesystem::resize_file(huge, ScriptedInput::kMaxFileBytes + 1);  // sparse: no disk needed
    try {
        ScriptedInput::Load(huge.string());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "input file " + huge.string() + " is 16777217 bytes, more than the 16777216 an input script may have");
    }
    // At the limit the file is read; its one line of zero bytes is quoted short.
    std::filesystem::resize_file(huge, ScriptedInput::kMaxFileBytes);
    try {
        ScriptedInput::Load(huge.string());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        std::string zeros;
        for (int i = 0; i < 40; ++i) zeros += "\\x00";
        EXPECT_EQ(std::string(e.what()),
                  huge.string() + ":1: the time must be a number, found '" + zeros + "' (cut, 16777216 bytes)");
    }
}

// The frame clock as the World runs it: time += 1/60 each frame.
TEST(ScriptedInputTest, StepsApplyFromTheFirstFrameThatReachesTheirTimeAndHold) {
    ScriptedInput script = Parse("0 stick 0 1\n1 hold 10 20 stick 1 0\n1.5 release\n");
    InputState state;
    double time = 0.0;
    std::vector<long long> pressedFrames;
    for (long long frame = 1; frame <= 120; ++frame) {
        time += GameTime::kFixedFrameTime;
        script.Sample(state, time, frame);
        if (frame == 1) {
            EXPECT_EQ(state.stickAxes, glm::vec2(0, 1));
        }
        if (frame == 59) {  // a pushed stick holds the joystick without a press
            EXPECT_TRUE(state.pointerHeld);
            EXPECT_FALSE(state.pointerPressed);
        }
        if (frame == 60) {  // clock at 1.0 s
            EXPECT_TRUE(state.pointerHeld);
            EXPECT_EQ(state.pointerPosition, glm::vec2(10, 20));
            EXPECT_EQ(state.stickAxes, glm::vec2(1, 0));
        }
        if (frame == 89) {
            EXPECT_TRUE(state.pointerHeld);
        }
        if (frame == 90) {
            EXPECT_FALSE(state.pointerHeld);
            EXPECT_EQ(state.pointerPosition, glm::vec2(10, 20));  // last position kept
            EXPECT_EQ(state.stickAxes, glm::vec2(0, 0));
        }
        if (state.pointerPressed) pressedFrames.push_back(frame);
    }
    EXPECT_EQ(pressedFrames, std::vector<long long>{60});
}

}  // namespace

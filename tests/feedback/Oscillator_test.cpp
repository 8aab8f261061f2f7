/*
 * Checks that an Oscillator places its object by the game clock: the start position plus
 * movementVector times movementFactor, where the factor is 0.5 + 0.5 * sin(2 pi * time / period).
 * MakeOscillator builds a body in the fixture's world, and most tests step that world and compare
 * the result with the formula. Because the phase comes from the clock, a pause does not shift it.
 * Rotation, stopping at the far end and periods of zero or less are checked as well.
 */
#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "feedback/Oscillator.h"

using namespace platform;
using game::Oscillator;
using testing_support::GameTestWorld;

namespace {

class OscillatorTest : public ::testing::Test {
protected:
    // The start position is set before the first frame because the component captures it when it
    // starts and swings around that captured value.
    Oscillator& MakeOscillator(glm::vec3 start, glm::vec3 swing, float period) {
        GameObject& o = tw.Create("body");
        o.transform().SetLocalPosition(start);
        Oscillator& osc = o.AddComponent<Oscillator>();
        osc.movementVector = swing;
        osc.positionPeriod = period;
        return osc;
    }
    GameTestWorld tw;
};

TEST_F(OscillatorTest, AtClockZeroSitsHalfwayAlongItsVector) {
    Oscillator& osc = MakeOscillator({1, 0, 0}, {0, 2, 0}, 3.0f);
    // Start and Update are called by hand because a world step would move the clock off 0. The
    // sine is then 0, the factor is 0.5, and (1, 0, 0) plus half of (0, 2, 0) gives (1, 1, 0).
    osc.Start();   // before any frame the game clock reads 0
    osc.Update();
    EXPECT_FLOAT_EQ(osc.movementFactor, 0.5f);
    EXPECT_EQ(osc.transform().localPosition(), glm::vec3(1, 1, 0));
}

TEST_F(OscillatorTest, FollowsTheGameClockWithTheSinglePrecisionSwing) {
    Oscillator& osc = MakeOscillator({0, 0, 0}, {0, 1, 0}, 3.0f);
    tw.Step(40);
    const float t = static_cast<float>(tw.world().time().time);
    // The expected value uses the same float arithmetic as the component, so it can be compared
    // closely. 40 frames are 2/3 s, or 80 degrees of the cycle, for a factor of about 0.992.
    EXPECT_FLOAT_EQ(osc.movementFactor, 0.5f + 0.5f * std::sin((t / 3.0f) * 6.2831855f));
    EXPECT_FLOAT_EQ(osc.transform().localPosition().y, osc.movementFactor);
}

TEST_F(OscillatorTest, ZeroOrNegativePeriodLeavesTheObjectStillButStillSpins) {
    for (float period : {0.0f, -1.0f}) {
        Oscillator& osc = MakeOscillator({2, 0, 0}, {0, 1, 0}, period);
        osc.enableRotation = true;
        osc.rotationVector = {0, 10, 0};
        tw.Step(30);
        EXPECT_EQ(osc.transform().localPosition(), glm::vec3(2, 0, 0)) << "period " << period;
        // The factor stays at 0 instead of the halfway 0.5, so the object remains at its start.
        EXPECT_FLOAT_EQ(osc.movementFactor, 0.0f);
        // 30 frames of 1/60 s at 10 deg/s times speed 3: 15 degrees about y
        EXPECT_NEAR(osc.transform().localEulerAngles().y, 15.0f, 1e-3f) << "period " << period;
    }
}

TEST_F(OscillatorTest, TranslationAndRotationAreIndependent) {
    Oscillator& spinOnly = MakeOscillator({0, 0, 0}, {0, 1, 0}, 1.0f);
    spinOnly.enableTranslation = false;
    spinOnly.enableRotation = true;
    spinOnly.rotationVector = {0, 20, 0};
    Oscillator& swingOnly = MakeOscillator({0, 0, 0}, {0, 1, 0}, 1.0f);
    tw.Step(6);
    EXPECT_EQ(spinOnly.transform().localPosition(), glm::vec3(0));
    EXPECT_GT(spinOnly.transform().localEulerAngles().y, 1.0f);
    // After 6 frames, 0.1 s of a 1 s cycle, the factor is about 0.79.
    EXPECT_GT(swingOnly.transform().localPosition().y, 0.5f);
    EXPECT_EQ(swingOnly.transform().localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(OscillatorTest, MoveOnceStopsOnlyInAFrameThatReachesTheFarEnd) {
    // Period 1 s: the far end (a quarter cycle) is reached exactly in frame 15.
    Oscillator& exact = MakeOscillator({0, 0, 0}, {0, 1, 0}, 1.0f);
    exact.moveOnce = true;
    // Period 1.1 s: the quarter cycles fall between frames, so it only passes close by.
    Oscillator& near = MakeOscillator({0, 0, 0}, {0, 1, 0}, 1.1f);
    // The peaks fall at frames 16.5, 82.5, 148.5 and so on, each halfway between two frames, so
    // the factor gets no higher than about 0.9994.
    near.moveOnce = true;
    tw.Step(14);
    EXPECT_TRUE(exact.enabled());
    tw.Step(1);
    EXPECT_FALSE(exact.enabled());
    EXPECT_NEAR(exact.transform().localPosition().y, 1.0f, 1e-5f);
    tw.Step(300);
    EXPECT_TRUE(near.enabled());
    EXPECT_NEAR(exact.transform().localPosition().y, 1.0f, 1e-5f);  // frozen where it stopped
}

TEST_F(OscillatorTest, DisablingFreezesAndReenablingResumesAtTheClocksPhase) {
    Oscillator& osc = MakeOscillator({0, 0, 0}, {0, 1, 0}, 2.0f);
    tw.Step(20);
    osc.SetEnabled(false);
    const glm::vec3 frozen = osc.transform().localPosition();
    tw.Step(20);
    EXPECT_EQ(osc.transform().localPosition(), frozen);
    osc.SetEnabled(true);
    tw.Step(1);
    const float t = static_cast<float>(tw.world().time().time);
    // The clock stands at 41 frames, which gives about 0.92. Resuming from the frozen phase would
    // be like 21 frames and give about 0.95.
    EXPECT_FLOAT_EQ(osc.transform().localPosition().y, 0.5f + 0.5f * std::sin((t / 2.0f) * 6.2831855f));
    EXPECT_EQ(osc.startingPos, glm::vec3(0));  // not captured again
}

}  // namespace

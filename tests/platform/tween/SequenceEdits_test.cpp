// Sequences whose own step callbacks add steps to them while they play or complete.

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/tween/TweenManager.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

class SequenceEditsTest : public ::testing::Test {
protected:
    TweenManager& tweens() { return tw.world().tweens(); }
    // A sequence of one move whose completion appends `extra` callback steps to it.
    Sequence GrowingSequence(int extra) {
        Sequence seq = tweens().NewSequence(o);
        Tween move = tweens().LocalMove(o.transform(), glm::vec3(1, 0, 0), 0.05f);
        move.OnComplete([this, seq, extra]() mutable {
            for (int i = 0; i < extra; ++i) seq.AppendCallback([this] { ++appended; });
        });
        seq.Append(move);
        return seq;
    }

    TestWorld tw;
    GameObject& o = tw.Create("o");
    int appended = 0;
};

TEST_F(SequenceEditsTest, StepCompletionAppendingWhilePlaying) {
    Sequence seq = GrowingSequence(16);
    bool done = false;
    seq.OnComplete([&] { done = true; });
    tw.StepSeconds(0.2);
    EXPECT_EQ(o.transform().localPosition().x, 1.0f);
    EXPECT_EQ(appended, 16);
    EXPECT_TRUE(done);
}

TEST_F(SequenceEditsTest, StepCompletionAppendingDuringComplete) {
    Sequence seq = GrowingSequence(16);
    seq.Complete();
    EXPECT_EQ(o.transform().localPosition().x, 1.0f);
    EXPECT_EQ(appended, 16);
}

}  // namespace

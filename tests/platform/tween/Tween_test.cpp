/*
 * Runs tweens and sequences in a TestWorld one frame at a time and checks the values they write,
 * the order and frame of their callbacks, and when they end. A step is 1/60 s, so a 0.5 s tween
 * ends on its 30th step, and the frame numbers expected below follow from that. Callbacks append
 * to a shared journal stamped with the frame, which lets one comparison check order, timing and
 * the absence of extra calls. Tests that loop over several cases build a new world for each, so
 * nothing left running in one case can reach the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "TestWorld.h"
#include "platform/tween/TweenManager.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Allows for the rounding of interpolated values. Several end values are compared exactly instead,
// because the last update has to write the target itself.
constexpr float kNear = 1e-4f;

// Compares axis by axis, so a failure shows which component is off. The failure is reported at a
// line in here, so loops need a SCOPED_TRACE to tell which case it came from.
void ExpectVec(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kNear);
    EXPECT_NEAR(actual.y, expected.y, kNear);
    EXPECT_NEAR(actual.z, expected.z, kNear);
}

// Angle in degrees between two orientations.
float AngleBetween(glm::quat a, glm::quat b) {
    // q and -q are the same orientation, hence the absolute value. Rounding can lift the dot
    // product of two unit quaternions just above 1, where acos gives NaN, hence the min.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The dot product is the cosine of half the angle. Orientations 90 degrees apart give 0.7071,
    // acos gives 45 degrees, and doubling that gives 90.
    return glm::degrees(2.0f * std::acos(d));
}

class TweenTest : public ::testing::Test {
protected:
    TweenManager& tweens() { return tw.world().tweens(); }
    long long frame() { return tw.world().time().frameCount; }
    // Adds a journal line with the current frame number.
    std::function<void()> Note(std::string what) {
        // The frame is read when the callback runs, not when it is made, so the line tells when
        // the tween called it.
        return [this, what] { lines.push_back(what + "@" + std::to_string(frame())); };
    }

    // The order of these members matters: o is created from tw and t is taken from o, and members
    // are initialised in the order of their declaration.
    TestWorld tw;
    GameObject& o = tw.Create("o");
    Transform& t = o.transform();
    std::vector<std::string> lines;
};

TEST_F(TweenTest, EveryKindReachesItsEndValue) {
    struct Values {
        float f = 0;
        glm::vec2 v2{0};
        glm::vec3 v3{0};
        glm::vec4 v4{0};
        int i = 0;
        float value = 0;
    };
    // One row makes a 0.5 s tween on the given transform or values, and its check looks at the
    // state once the tween is over. The loop below treats all rows alike, so a new kind needs only
    // a new row.
    struct Case {
        const char* name;
        std::function<Tween(TweenManager&, Transform&, Values&)> make;
        std::function<void(const Transform&, const Values&)> check;
    };
    const glm::vec3 target{1.0f, 2.0f, 3.0f};
    const Case cases[] = {
        {"world move (under a moved parent)",
         [&](TweenManager& m, Transform& x, Values&) { return m.Move(x, target, 0.5f); },
         [&](const Transform& x, const Values&) { ExpectVec(x.position(), target); }},
        {"local move", [&](TweenManager& m, Transform& x, Values&) { return m.LocalMove(x, target, 0.5f); },
         [&](const Transform& x, const Values&) { ExpectVec(x.localPosition(), target); }},
        {"local height keeps x and z", [](TweenManager& m, Transform& x, Values&) { return m.LocalMoveY(x, 7.0f, 0.5f); },
         [](const Transform& x, const Values&) { ExpectVec(x.localPosition(), {5.0f, 7.0f, 6.0f}); }},
        {"local jump", [&](TweenManager& m, Transform& x, Values&) { return m.LocalJump(x, target, 2.0f, 3, 0.5f); },
         [&](const Transform& x, const Values&) { ExpectVec(x.localPosition(), target); }},
        {"scale", [&](TweenManager& m, Transform& x, Values&) { return m.Scale(x, target, 0.5f); },
         [&](const Transform& x, const Values&) { ExpectVec(x.localScale(), target); }},
        {"world rotate (under a turned parent)",
         [](TweenManager& m, Transform& x, Values&) { return m.Rotate(x, {0.0f, 45.0f, 0.0f}, 0.5f); },
         [](const Transform& x, const Values&) {
             // Compared as an angle, since an equal orientation may come back with all four
             // quaternion components negated.
             EXPECT_LT(AngleBetween(x.rotation(), glm::quat(glm::radians(glm::vec3(0, 45, 0)))), 0.01f);
         }},
        {"local rotate", [](TweenManager& m, Transform& x, Values&) { return m.LocalRotate(x, {30.0f, 0.0f, 0.0f}, 0.5f); },
         [](const Transform& x, const Values&) {
             EXPECT_LT(AngleBetween(x.localRotation(), glm::quat(glm::radians(glm::vec3(30, 0, 0)))), 0.01f);
         }},
        {"float", [](TweenManager& m, Transform& x, Values& v) {
             // The getter supplies the start value and the setter receives each new one. The
             // result is compared exactly, so the final write must be 2.5 and not a sum of small
             // steps that comes close to it.
             return m.To(x, [&v] { return v.f; }, [&v](float f) { v.f = f; }, 2.5f, 0.5f); },
         [](const Transform&, const Values& v) { EXPECT_EQ(v.f, 2.5f); }},
        {"vec2", [](TweenManager& m, Transform& x, Values& v) {
             return m.To(x, [&v] { return v.v2; }, [&v](glm::vec2 p) { v.v2 = p; }, glm::vec2(-1, 4), 0.5f); },
         [](const Transform&, const Values& v) { EXPECT_EQ(v.v2, glm::vec2(-1, 4)); }},
        {"vec3", [](TweenManager& m, Transform& x, Values& v) {
             return m.To(x, [&v] { return v.v3; }, [&v](glm::vec3 p) { v.v3 = p; }, glm::vec3(1, 2, 3), 0.5f); },
         [](const Transform&, const Values& v) { EXPECT_EQ(v.v3, glm::vec3(1, 2, 3)); }},
        {"vec4 (a colour)", [](TweenManager& m, Transform& x, Values& v) {
             return m.To(x, [&v] { return v.v4; }, [&v](glm::vec4 c) { v.v4 = c; }, glm::vec4(1, 0.5f, 0, 1), 0.5f); },
         [](const Transform&, const Values& v) { EXPECT_EQ(v.v4, glm::vec4(1, 0.5f, 0, 1)); }},
        {"int value", [](TweenManager& m, Transform& x, Values& v) {
             return m.Value(x, 0, 250, 0.5f, [&v](int i) { v.i = i; }); },
         [](const Transform&, const Values& v) { EXPECT_EQ(v.i, 250); }},
        {"float value", [](TweenManager& m, Transform& x, Values& v) {
             return m.Value(x, 10.0f, -3.0f, 0.5f, [&v](float f) { v.value = f; }); },
         [](const Transform&, const Values& v) { EXPECT_EQ(v.value, -3.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject& parent = w.Create("parent");
        // The parent is both shifted and turned, so local and world values differ. A world move
        // that wrote its target as a local position, or a world rotation that ignored the parent,
        // would miss its check.
        parent.transform().SetLocalPosition({10.0f, 0.0f, -4.0f});
        parent.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
        Transform& x = w.Create("x", &parent).transform();
        // The x of 5 and z of 6 are what the local height row expects to find untouched; only y
        // may change from 1 to 7.
        x.SetLocalPosition({5.0f, 1.0f, 6.0f});
        Values v;
        int completions = 0;
        Tween tween = c.make(w.world().tweens(), x, v).OnComplete([&] { ++completions; });
        EXPECT_FLOAT_EQ(tween.Duration(), 0.5f);
        // 29 steps are 0.483 s, one frame short of the end, so a tween that finishes early is
        // caught here.
        w.Step(29);
        EXPECT_TRUE(tween.IsActive());
        EXPECT_EQ(completions, 0);
        w.Step(1);
        c.check(x, v);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(completions, 1);
        // More frames after the end must not call the completion again, and the manager must no
        // longer count the tween as active.
        w.Step(5);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(w.world().tweens().ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, EasesAtAFewPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values can be worked out by hand. OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and
    // InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375. The Back eases leave the range 0 to 1 on
    // purpose: InBack dips to -0.0877 and OutBack mirrors it at 1.0877, so callers can't assume a
    // clamped result.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << "t = " << c.t;
        // The two ends are exact for each ease listed, so a tween neither jumps when it starts nor
        // stops beside its target.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float v = 0.0f;
    tweens().Value(o, 0.0f, 1.0f, 1.0f, [&](float f) { v = f; });
    // Half of the 60 frames: OutQuad gives 1 - 0.5 * 0.5 = 0.75, where a linear tween would give
    // 0.5.
    tw.Step(30);
    EXPECT_NEAR(v, 0.75f, kNear);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayIsOver) {
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    // The delay of 0.25 s takes 15 frames and comes before the 0.5 s of movement, so the whole
    // takes 45 frames.
    Tween move = tweens().LocalMove(t, {10.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
    tw.Step(6);
    t.SetLocalPosition({4.0f, 0.0f, 0.0f});  // moved by something else during the delay
    tw.Step(9);                              // 0.25 s: the tween starts here, at no progress yet
    ExpectVec(t.localPosition(), {4.0f, 0.0f, 0.0f});
    // Half of the way from 4 to 10 is 7. A start value read when the tween was made would give 5
    // here.
    tw.Step(15);
    ExpectVec(t.localPosition(), {7.0f, 0.0f, 0.0f});
    tw.Step(15);
    ExpectVec(t.localPosition(), {10.0f, 0.0f, 0.0f});
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenTest, SequenceAppendAndJoinTiming) {
    Sequence s = tweens().NewSequence(o);
    // Join starts its step together with the one before it, so the move and the scale share 0 to
    // 0.5 s. The height step then takes 0.5 to 1.0 s, the interval runs to 1.25 s, and the
    // callback takes no time.
    s.Append(tweens().LocalMove(t, {1.0f, 0.0f, 0.0f}, 0.5f).SetEase(Ease::Linear))
        .Join(tweens().Scale(t, {2.0f, 2.0f, 2.0f}, 0.5f).SetEase(Ease::Linear))
        .Append(tweens().LocalMoveY(t, 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.25f)
        .AppendCallback(Note("step"))
        .OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    EXPECT_EQ(tweens().ActiveCount(), 1u);  // the steps are driven by the sequence only
    tw.Step(15);
    ExpectVec(t.localPosition(), {0.5f, 0.0f, 0.0f});
    ExpectVec(t.localScale(), {1.5f, 1.5f, 1.5f});
    // Frame 45 is 0.75 s: the first two steps are at their ends and the height step is halfway.
    // The move's x stays at 1 while the later step writes only y.
    tw.Step(30);
    ExpectVec(t.localPosition(), {1.0f, 0.5f, 0.0f});
    ExpectVec(t.localScale(), {2.0f, 2.0f, 2.0f});
    // Frame 74 is one short of 1.25 s * 60 = 75, so neither the callback nor the completion may
    // have run yet.
    tw.Step(29);
    EXPECT_TRUE(lines.empty());
    tw.Step(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"step@75", "done@75"}));
    ExpectVec(t.localPosition(), {1.0f, 1.0f, 0.0f});
}

TEST_F(TweenTest, StepCallbacksRunWhenTheSequenceReachesThem) {
    Sequence s = tweens().NewSequence(o);
    s.AppendCallback(Note("first"))
        .Append(tweens().LocalMoveY(t, 1.0f, 0.1f).OnComplete(Note("move")))
        .AppendCallback(Note("second"))
        .AppendInterval(0.1f)
        .AppendCallback(Note("third"));
    tw.Step(20);
    // A callback at the very start waits for the first update instead of running when it is
    // appended. The 0.1 s move ends on frame 6, where its own completion comes before the next
    // step, and the interval puts the last callback on frame 12.
    EXPECT_EQ(lines, (std::vector<std::string>{"first@1", "move@6", "second@6", "third@12"}));
}

TEST_F(TweenTest, CompleteRunsEveryUnfinishedStepInOrderThenTheCompletionAction) {
    Sequence s = tweens().NewSequence(o);
    s.AppendCallback(Note("a"))
        .Append(tweens().LocalMoveY(t, 3.0f, 0.5f).OnComplete(Note("move")))
        .AppendCallback(Note("b"))
        .Append(tweens().Scale(t, {2.0f, 2.0f, 2.0f}, 0.5f).OnComplete(Note("scale")))
        .AppendCallback(Note("c"))
        .OnComplete(Note("done"));
    tw.Step(3);
    EXPECT_EQ(lines, (std::vector<std::string>{"a@1"}));
    // All remaining steps run inside this call, which is why their lines carry frame 3 although no
    // step of the world lies between. The callback that already ran on frame 1 is not repeated.
    s.Complete();
    EXPECT_EQ(lines, (std::vector<std::string>{"a@1", "move@3", "b@3", "scale@3", "c@3", "done@3"}));
    ExpectVec(t.localPosition(), {0.0f, 3.0f, 0.0f});
    ExpectVec(t.localScale(), {2.0f, 2.0f, 2.0f});
    EXPECT_FALSE(s.IsActive());
    // Completing a finished sequence does nothing, and neither do later frames: the journal stays
    // at six lines.
    s.Complete();
    tw.Step(60);
    EXPECT_EQ(lines.size(), 6u);
}

TEST_F(TweenTest, CompleteOnATweenThatHasNotStartedJumpsToItsEnd) {
    t.SetLocalPosition({1.0f, 0.0f, 0.0f});
    Tween move = tweens().LocalMove(t, {0.0f, 0.0f, 5.0f}, 1.0f).SetDelay(2.0f).OnComplete(Note("done"));
    // Skips both the 2 s delay and the movement. No frame has run, so the completion is noted at
    // frame 0.
    move.Complete();
    ExpectVec(t.localPosition(), {0.0f, 0.0f, 5.0f});
    EXPECT_EQ(lines, (std::vector<std::string>{"done@0"}));
}

TEST_F(TweenTest, KillStopsWhereItIsWithNoCallbacks) {
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    int updates = 0;
    Tween move = tweens().LocalMove(t, {2.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear).OnComplete(Note("done"));
    move.OnUpdate([&] { ++updates; });
    Sequence s = tweens().NewSequence(o);
    // The callback is due at 0.6 s, frame 36, so the sequence is still in its interval when it is
    // killed after frame 30.
    s.AppendInterval(0.6f).AppendCallback(Note("step")).OnComplete(Note("sequence"));
    tw.Step(30);
    move.Kill();
    s.Kill();
    EXPECT_EQ(updates, 30);
    tw.Step(60);
    // Killed after 30 of 60 frames, the object stays at half of 2 and is neither put back nor
    // moved to the end.
    ExpectVec(t.localPosition(), {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(updates, 30);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ZeroDurationTakesEffectAtTheNextUpdate) {
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    int count = 0;
    tweens().LocalMove(t, {3.0f, 0.0f, 0.0f}, 0.0f).OnComplete(Note("move"));
    tweens().Value(o, 0, 9, 0.0f, [&](int v) { count = v; }).OnComplete(Note("count"));
    // Making the tweens writes nothing, even with no duration. Callers can still attach callbacks
    // after the call that makes the tween.
    ExpectVec(t.localPosition(), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(lines.empty());
    tw.Step();
    ExpectVec(t.localPosition(), {3.0f, 0.0f, 0.0f});
    EXPECT_EQ(count, 9);
    // Tweens that end in the same frame complete in the order in which they were made.
    EXPECT_EQ(lines, (std::vector<std::string>{"move@1", "count@1"}));
}

TEST_F(TweenTest, TweensMadeInACompletionActionStartAtTheNextUpdate) {
    float v = 0.0f;
    tweens().Value(o, 0.0f, 1.0f, 0.0f, [](float) {}).OnComplete([&] {
        lines.push_back("first@" + std::to_string(frame()));
        // Made while the manager is in the middle of an update, so it must wait for the next one.
        // If it ran at once, a tween of no duration that makes its successor on completion could
        // go on without end in a single frame.
        tweens().Value(o, 0.0f, 5.0f, 0.0f, [&](float f) { v = f; }).OnComplete(Note("second"));
    });
    tw.Step();
    EXPECT_EQ(v, 0.0f);
    tw.Step();
    EXPECT_EQ(v, 5.0f);
    EXPECT_EQ(lines, (std::vector<std::string>{"first@1", "second@2"}));
}

TEST_F(TweenTest, DestroyedTargetIsDroppedWithoutCallbacks) {
    GameObject& victim = tw.Create("victim");
    GameObject& holder = tw.Create("holder");
    int updates = 0;
    Tween lone = tweens().LocalMove(victim.transform(), {1.0f, 0.0f, 0.0f}, 0.5f).OnComplete(Note("lone"));
    lone.OnUpdate([&] { ++updates; });
    Sequence owned = tweens().NewSequence(victim);
    // This sequence belongs to the victim, so it ends with it although its steps touch no
    // transform. The next one belongs to the holder and only has a step that targets the victim.
    owned.AppendInterval(0.2f).AppendCallback(Note("owned.step")).OnComplete(Note("owned"));
    Sequence other = tweens().NewSequence(holder);
    other.Append(tweens().Scale(victim.transform(), {2.0f, 2.0f, 2.0f}, 0.3f).OnComplete(Note("victim.step")))
        .AppendCallback(Note("holder.step"))
        .OnComplete(Note("holder"));
    tw.Step(2);
    tw.scene().Destroy(victim);
    tw.Step();  // the victim leaves at the end of this frame
    // The victim is still there while the third frame is updated, so that update counts; after it
    // there are none.
    EXPECT_EQ(updates, 3);
    tw.Step(60);
    EXPECT_EQ(updates, 3);
    // The step whose target is gone makes no completion call but still takes up its 0.3 s, so the
    // holder's callback comes at frame 18 and not at once.
    EXPECT_EQ(lines, (std::vector<std::string>{"holder.step@18", "holder@18"}));
    EXPECT_FALSE(lone.IsActive());
    EXPECT_FALSE(owned.IsActive());
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillTweensOfStopsOrCompletesOnlyThatTarget) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "kill");
        TestWorld w;
        std::vector<std::string> journal;
        auto note = [&](std::string s) { return [&journal, s] { journal.push_back(s); }; };
        Transform& a = w.Create("a").transform();
        Transform& b = w.Create("b").transform();
        GameObject& holder = w.Create("holder");
        TweenManager& m = w.world().tweens();
        m.LocalMove(a, {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete(note("a.move"));
        m.Scale(a, {3.0f, 3.0f, 3.0f}, 1.0f).OnComplete(note("a.scale"));
        Tween bMove = m.LocalMove(b, {1.0f, 0.0f, 0.0f}, 1.0f).OnComplete(note("b.move"));
        Sequence s = m.NewSequence(holder);
        // The sequence belongs to the holder while its first step targets a. Stopping the tweens
        // of a must therefore reach into the sequence for that step and leave the sequence itself
        // alive.
        s.Append(m.LocalMoveY(a, 2.0f, 1.0f).OnComplete(note("a.step"))).AppendCallback(note("holder.step"));
        w.Step(10);
        m.KillTweensOf(a, complete);
        if (complete) {
            // The step inside the sequence completes along with the two free tweens, but the
            // callback after it is not pulled forward.
            EXPECT_EQ(journal, (std::vector<std::string>{"a.move", "a.scale", "a.step"}));
            ExpectVec(a.localPosition(), {1.0f, 2.0f, 0.0f});
            ExpectVec(a.localScale(), {3.0f, 3.0f, 3.0f});
        } else {
            EXPECT_TRUE(journal.empty());
        }
        // Holds the end position or the place where the move was stopped, depending on the pass;
        // in both, nothing may move the object from here on.
        const glm::vec3 held = a.localPosition();
        EXPECT_TRUE(bMove.IsActive());
        EXPECT_TRUE(s.IsActive());  // the sequence goes on with its other steps
        journal.clear();
        w.Step(60);
        ExpectVec(a.localPosition(), held);
        // The order shows that the stopped step keeps its 1 s in the sequence. If it were cut
        // short, the holder's callback would come before the end of b's move at frame 60.
        EXPECT_EQ(journal, (std::vector<std::string>{"b.move", "holder.step"}));
    }
}

TEST_F(TweenTest, JumpFollowsOneArcPerJump) {
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    tweens().LocalJump(t, {4.0f, 0.0f, 0.0f}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
    float highest = 0.0f;
    for (int f = 1; f <= 60; ++f) {
        tw.Step();
        const glm::vec3 p = t.localPosition();
        // Two jumps are two half waves of a sine, and the absolute value turns the second one
        // upwards. At frame 15 the angle is a quarter turn and the height 2; at frame 30 it is a
        // half turn and the height 0.
        const float expectedY = 2.0f * std::abs(std::sin(3.14159265f * 2.0f * f / 60.0f));
        EXPECT_NEAR(p.x, 4.0f * f / 60.0f, kNear) << "frame " << f;
        EXPECT_NEAR(p.y, f == 60 ? 0.0f : expectedY, kNear) << "frame " << f;
        highest = std::max(highest, p.y);
        if (f == 15 || f == 45) {
            EXPECT_NEAR(p.y, 2.0f, kNear);  // the tops of the two arcs
        }
        if (f == 30) {
            EXPECT_NEAR(p.y, 0.0f, kNear);  // the landing between them
        }
    }
    EXPECT_NEAR(highest, 2.0f, kNear);
    EXPECT_EQ(t.localPosition(), glm::vec3(4.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, SnappedJumpStaysOnWholeUnits) {
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    // The last argument turns on snapping, which rounds each written position to whole units,
    // including the height of the arc.
    tweens().LocalJump(t, {5.0f, 0.0f, -3.0f}, 3.0f, 1, 0.5f, true);
    for (int f = 0; f < 30; ++f) {
        tw.Step();
        const glm::vec3 p = t.localPosition();
        EXPECT_EQ(p, glm::round(p)) << "frame " << f + 1;
    }
    EXPECT_EQ(t.localPosition(), glm::vec3(5.0f, 0.0f, -3.0f));
}

TEST_F(TweenTest, RotateTakesTheShortWay) {
    for (bool world : {false, true}) {
        SCOPED_TRACE(world ? "world" : "local");
        TestWorld w;
        Transform& x = w.Create("x").transform();
        x.SetLocalEulerAngles({0.0f, 350.0f, 0.0f});
        // The identity orientation; this constructor takes w first.
        const glm::quat zero(1.0f, 0.0f, 0.0f, 0.0f);
        TweenManager& m = w.world().tweens();
        (world ? m.Rotate(x, {0.0f, 10.0f, 0.0f}, 1.0f) : m.LocalRotate(x, {0.0f, 10.0f, 0.0f}, 1.0f))
            .SetEase(Ease::Linear);
        for (int f = 1; f <= 60; ++f) {
            w.Step();
            // From 350 to 10 degrees the short way is 20 degrees through 0, never more than 10
            // away from it. The long way would pass 180.
            EXPECT_LE(AngleBetween(x.localRotation(), zero), 10.01f) << "frame " << f;  // never the long way round
        }
        EXPECT_LT(AngleBetween(x.localRotation(), glm::quat(glm::radians(glm::vec3(0, 10, 0)))), 0.01f);
    }
    TestWorld w;
    Transform& x = w.Create("x").transform();
    x.SetLocalEulerAngles({0.0f, 350.0f, 0.0f});
    w.world().tweens().LocalRotate(x, {0.0f, 10.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    // The bound checked above would also hold for a rotation that jumped straight to its end.
    // Halfway through, 10 of the 20 degrees are done, which must be exactly at 0.
    w.Step(30);
    EXPECT_LT(AngleBetween(x.localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 0.01f);  // through 0 degrees
}

TEST_F(TweenTest, KillingOrCompletingFromInsideCallbacksIsSafe) {
    Sequence s = tweens().NewSequence(o);
    s.AppendCallback(Note("a"))
        .AppendInterval(0.1f)
        .AppendCallback([&] {
            lines.push_back("kill");
            // The sequence is killed while it is running this very step. Its remaining callback is
            // due at the same time and must still not run.
            s.Kill();
        })
        .AppendCallback(Note("never"))
        .OnComplete(Note("never.done"));

    Sequence c = tweens().NewSequence(o);
    c.AppendCallback([&] {
        lines.push_back("complete");
        // The rest of the sequence runs inside this nested call. When it returns, the update that
        // called this step must find the sequence over and not run the later steps a second time.
        c.Complete();
    })
        .Append(tweens().LocalMoveY(t, 4.0f, 1.0f).OnComplete(Note("c.move")))
        .AppendCallback(Note("c.last"))
        .OnComplete(Note("c.done"));

    Tween lone = tweens().Value(o, 0, 10, 1.0f, [](int) {});
    int updates = 0;
    lone.OnUpdate([&] {
        ++updates;
        // Complete makes a last update, which enters this callback again and calls Complete once
        // more. That inner call must do nothing, or the two would call each other without end.
        lone.Complete();
    }).OnComplete(Note("lone.done"));

    tw.Step(30);
    // The kill comes last because its sequence first waits 0.1 s, until frame 6; everything else
    // happens in frame 1.
    EXPECT_EQ(lines, (std::vector<std::string>{"a@1", "complete", "c.move@1", "c.last@1", "c.done@1", "lone.done@1",
                                               "kill"}));
    EXPECT_EQ(updates, 2);  // its own update, then the one of Complete
    EXPECT_EQ(t.localPosition().y, 4.0f);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

}  // namespace

namespace {

TEST_F(TweenTest, CallbackHoldingItsOwnHandleIsFreedOnceOver) {
    std::weak_ptr<TweenState> watch;
    {
        Tween self = tweens().Value(o, 0, 1, 0.1f, [](int) {});
        // The callback holds a copy of the handle to the tween that stores it, so the state keeps
        // itself alive for as long as the callback exists. The cycle breaks only if the callbacks
        // are dropped when the tween ends.
        self.OnUpdate([self] { (void)self.IsActive(); });
        watch = self.state();
    }
    // The tween needs 6 of these 10 frames. The local handle is already gone, so nothing but the
    // cycle could still hold the state.
    tw.Step(10);
    EXPECT_TRUE(watch.expired());
}

TEST_F(TweenTest, NestedSequencePlaysInsideItsStep) {
    Sequence inner = tweens().NewSequence(o);
    inner.AppendInterval(0.1f).AppendCallback(Note("inner"));
    Sequence outer = tweens().NewSequence(o);
    outer.AppendInterval(0.1f).Append(inner).AppendCallback(Note("outer")).OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(outer.Duration(), 0.2f);
    tw.Step(15);
    // The inner sequence starts when the outer one reaches it at 0.1 s, so its callback comes at
    // frame 12. Had the manager gone on driving it by itself as well, there would be a line at
    // frame 6.
    EXPECT_EQ(lines, (std::vector<std::string>{"inner@12", "outer@12", "done@12"}));
}

}  // namespace

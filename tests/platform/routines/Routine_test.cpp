#include <gtest/gtest.h>

#include <stdexcept>

#include "TestWorld.h"
#include "platform/routines/Routine.h"
#include "platform/routines/RoutineScheduler.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Sets a flag when the routine frame that holds it is destroyed.
struct FrameSentinel {
    bool* destroyed;
    ~FrameSentinel() { *destroyed = true; }
};

// Notes what happens, with the frame number, in one journal shared by the test.
struct Runner : Component {
    std::vector<std::string>* journal = nullptr;
    bool noteFrameHooks = false;

    void Note(const std::string& what) {
        journal->push_back(what + "@" + std::to_string(world().time().frameCount));
    }
    void Update() override {
        if (noteFrameHooks) Note("Update");
    }
    void LateUpdate() override {
        if (noteFrameHooks) Note("LateUpdate");
    }

    Routine TwoSteps(std::string name, float seconds) {
        Note(name + ".begin");
        co_await WaitSeconds{seconds};
        Note(name + ".end");
    }
    Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            co_await NextFrame{};
            Note("frame");
        }
    }
    Routine Guarded(bool* destroyed) {
        FrameSentinel sentinel{destroyed};
        Note("guarded.begin");
        co_await WaitSeconds{0.05f};
        Note("guarded.end");
    }
    Routine Child() {
        Note("child.begin");
        co_await NextFrame{};
        Note("child.end");
    }
    Routine Parent() {
        Note("parent.begin");
        co_await Child();
        Note("parent.after-child");
        co_await NextFrame{};
        Note("parent.end");
    }
    Routine Spawner() {
        co_await NextFrame{};
        Note("spawner");
        StartRoutine(TwoSteps("zero", 0.0f));
        StartRoutine(Frames(1));
    }
    Routine SwitchesItselfOff(bool* destroyed) {
        FrameSentinel sentinel{destroyed};
        co_await NextFrame{};
        gameObject().SetActive(false);
        Note("after-deactivate");
        co_await NextFrame{};
        Note("never");
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Runner& MakeRunner(const std::string& name = "runner") {
        Runner& r = tw.Create(name).AddComponent<Runner>();
        r.journal = &lines;
        return r;
    }
    std::vector<std::string> lines;
    TestWorld tw;
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    Runner& r = MakeRunner();
    r.StartRoutine(r.TwoSteps("a", 0.05f));
    EXPECT_EQ(lines, (std::vector<std::string>{"a.begin@0"}));
    EXPECT_EQ(tw.world().routines().PendingCount(&r), 1u);
}

// Starts a routine from Update of a given frame (0: before the first frame).
struct Starter : Runner {
    long long startFrame = 0;
    std::function<Routine(Starter&)> make;
    void Update() override {
        if (world().time().frameCount == startFrame) StartRoutine(make(*this));
    }
};

TEST_F(RoutineTest, WaitsResumeInTheExpectedFrame) {
    struct Case {
        const char* name;
        long long startFrame;
        bool nextFrame;
        float seconds;
        long long resumeFrame;
    };
    const Case cases[] = {
        {"0.05 s at 60 fps from before the first frame", 0, false, 0.05f, 3},
        {"0.05 s started in Update of frame 1", 1, false, 0.05f, 4},
        {"0.5 s started in Update of frame 2", 2, false, 0.5f, 32},
        {"0 s started in Update: the same frame", 5, false, 0.0f, 5},
        {"next frame from before the first frame", 0, true, 0.0f, 1},
        {"next frame started in Update of frame 3", 3, true, 0.0f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        std::vector<std::string> journal;
        Starter& s = w.Create("s").AddComponent<Starter>();
        s.journal = &journal;
        s.startFrame = c.startFrame;
        s.make = [c](Starter& self) -> Routine {
            if (c.nextFrame) co_await NextFrame{};
            else co_await WaitSeconds{c.seconds};
            self.Note("resumed");
        };
        if (c.startFrame == 0) s.StartRoutine(s.make(s));
        w.StepSeconds(0.6);
        EXPECT_EQ(journal, (std::vector<std::string>{"resumed@" + std::to_string(c.resumeFrame)}));
    }
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    Runner& r = MakeRunner();
    r.StartRoutine(r.Frames(3));
    tw.Step(5);
    EXPECT_EQ(lines, (std::vector<std::string>{"frame@1", "frame@2", "frame@3"}));
    EXPECT_EQ(tw.world().routines().PendingCount(), 0u);
}

TEST_F(RoutineTest, ResumesAfterUpdateAndBeforeLateUpdate) {
    Runner& r = MakeRunner();
    r.noteFrameHooks = true;
    r.StartRoutine(r.Frames(1));
    tw.Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"Update@1", "frame@1", "LateUpdate@1"}));
}

TEST_F(RoutineTest, DueRoutinesResumeInStartOrder) {
    Runner& a = MakeRunner("a");
    Runner& b = MakeRunner("b");
    b.StartRoutine(b.TwoSteps("b1", 0.05f));
    a.StartRoutine(a.TwoSteps("a1", 0.05f));
    b.StartRoutine(b.TwoSteps("b2", 0.05f));
    lines.clear();
    tw.Step(3);
    EXPECT_EQ(lines, (std::vector<std::string>{"b1.end@3", "a1.end@3", "b2.end@3"}));
}

TEST_F(RoutineTest, RoutineStartedDuringAPassWaitsForTheNextFrame) {
    Runner& r = MakeRunner();
    r.StartRoutine(r.Spawner());
    tw.Step(3);
    EXPECT_EQ(lines, (std::vector<std::string>{"spawner@1", "zero.begin@1", "zero.end@2", "frame@2"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    Runner& r = MakeRunner();
    r.StartRoutine(r.Parent());
    EXPECT_EQ(lines, (std::vector<std::string>{"parent.begin@0", "child.begin@0"}));
    tw.Step(3);
    EXPECT_EQ(lines, (std::vector<std::string>{"parent.begin@0", "child.begin@0", "child.end@1",
                                               "parent.after-child@1", "parent.end@2"}));
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDestroyedOrDeactivated) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        TestWorld w;
        std::vector<std::string> journal;
        Runner& r = w.Create("r").AddComponent<Runner>();
        r.journal = &journal;
        bool frameGone = false;
        r.StartRoutine(r.Guarded(&frameGone));
        w.Step();
        GameObject& o = r.gameObject();
        if (destroy) {
            w.scene().Destroy(o);
            w.Step();
        } else {
            o.SetActive(false);
            EXPECT_TRUE(frameGone);  // at once, not at the end of the frame
            o.SetActive(true);
        }
        EXPECT_TRUE(frameGone);
        w.Step(10);
        EXPECT_EQ(journal, (std::vector<std::string>{"guarded.begin@0"}));
        EXPECT_EQ(w.world().routines().PendingCount(), 0u);
    }
}

TEST_F(RoutineTest, StoppingAlsoDestroysANestedRoutine) {
    Runner& r = MakeRunner();
    r.StartRoutine(r.Parent());
    r.StopAllRoutines();
    tw.Step(3);
    EXPECT_EQ(lines, (std::vector<std::string>{"parent.begin@0", "child.begin@0"}));
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
    Runner& r = MakeRunner();
    bool frameGone = false;
    r.StartRoutine(r.SwitchesItselfOff(&frameGone));
    tw.Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"after-deactivate@1"}));
    EXPECT_TRUE(frameGone);
    r.gameObject().SetActive(true);
    tw.Step(3);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefusedWithAnError) {
    Runner& r = MakeRunner("sleeper");
    r.gameObject().SetActive(false);
    r.StartRoutine(r.TwoSteps("a", 0.0f));
    r.Invoke([this] { lines.push_back("invoked"); }, 0.0f);
    r.gameObject().SetActive(true);
    tw.Step(2);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(tw.log().Contains("StartRoutine on inactive object \"sleeper\""));
    EXPECT_TRUE(tw.log().Contains("Invoke on inactive object \"sleeper\""));
}

TEST_F(RoutineTest, InvokeCallsOnceAfterTheDelay) {
    Runner& r = MakeRunner();
    r.Invoke([&] { r.Note("invoked"); }, 0.05f);
    tw.Step(10);
    EXPECT_EQ(lines, (std::vector<std::string>{"invoked@3"}));
}

TEST_F(RoutineTest, InvokeIsCancelledWhenItsComponentGoesOrStops) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&, Runner&)> cancel;
    };
    const Case cases[] = {
        {"destroyed", [](TestWorld& w, Runner& r) { w.scene().Destroy(r.gameObject()); }},
        {"deactivated", [](TestWorld&, Runner& r) { r.gameObject().SetActive(false); }},
        {"stopped", [](TestWorld&, Runner& r) { r.StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        int calls = 0;
        Runner& r = w.Create("r").AddComponent<Runner>();
        r.Invoke([&] { ++calls; }, 0.1f);
        w.Step();
        c.cancel(w, r);
        w.Step(10);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(w.world().routines().PendingCount(), 0u);
    }
}

TEST_F(RoutineTest, InvokeAndRoutinesShareTheStartOrder) {
    Runner& r = MakeRunner();
    r.Invoke([&] { r.Note("invoke"); }, 0.05f);
    r.StartRoutine(r.TwoSteps("routine", 0.05f));
    lines.clear();
    tw.Step(3);
    EXPECT_EQ(lines, (std::vector<std::string>{"invoke@3", "routine.end@3"}));
}

using RoutineDeathTest = RoutineTest;

TEST_F(RoutineDeathTest, AnExceptionInARoutineStopsTheProgramWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Runner& r = MakeRunner("thrower");
            r.StartRoutine(r.Throws());
            tw.Step();
        },
        "uncaught exception in a routine of object \"thrower\": boom");
}

}  // namespace

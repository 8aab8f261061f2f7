// Lifecycle edge cases: hooks that change the very state the engine is walking (activation,
// scene membership, the scene itself, the children list).

#include <gtest/gtest.h>

#include <functional>

#include "HookJournal.h"
#include "TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

using testing_support::HookJournal;

// Records its hooks and runs an optional action from one of them.
struct Probe : Component {
    std::string label;
    std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onDestroy;
    void Awake() override {
        HookJournal::Note(label + ".Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        HookJournal::Note(label + ".OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override {
        HookJournal::Note(label + ".Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        HookJournal::Note(label + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { HookJournal::Note(label + ".OnDisable"); }
    void OnDestroy() override {
        HookJournal::Note(label + ".OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
};

Probe& AddProbe(GameObject& o, const std::string& label) {
    Probe& p = o.AddComponent<Probe>();
    p.label = label;
    return p;
}

class LifecycleEdgesTest : public ::testing::Test {
protected:
    bool Saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    HookJournal lines;  // before the world: its shutdown hooks still find it alive
    TestWorld tw;
};

// A component that switches its own object off in OnEnable: the components after it on the
// object stay asleep (no hook on an inactive object), and come to life when it is switched on.
TEST_F(LifecycleEdgesTest, ObjectSwitchedOffInOnEnableRunsNoFurtherHooks) {
    GameObject& o = tw.Create("o");
    o.SetActive(false);
    bool once = true;
    AddProbe(o, "a").onEnable = [&](Probe& p) {
        if (std::exchange(once, false)) p.gameObject().SetActive(false);
    };
    AddProbe(o, "b");
    o.SetActive(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    lines.clear();
    tw.Step();
    EXPECT_TRUE(lines.empty());
    o.SetActive(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(LifecycleEdgesTest, ObjectSwitchedOffInAwakeOfSceneLoadRunsNoFurtherHooks) {
    tw.LoadBuilt([](Scene& s) {
        GameObject& o = s.CreateObject("o");
        AddProbe(o, "a").onAwake = [](Probe& p) { p.gameObject().SetActive(false); };
        AddProbe(o, "b");
        AddProbe(s.CreateObject("child", &o), "c");
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"a.Awake"}));
    tw.Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"a.Awake"}));
}

// A child whose Awake instantiates more children under its parent while the parent is being
// switched on: the parent's children list grows under the walk.
TEST_F(LifecycleEdgesTest, ChildAwakeAddingSiblingsDuringActivation) {
    GameObject& parent = tw.Create("parent");
    parent.SetActive(false);
    GameObject& first = tw.Create("first", &parent);
    AddProbe(tw.Create("second", &parent), "second");
    GameObject& spawn = tw.Create("spawn");
    spawn.SetActive(false);
    spawn.SetTemplate(true);
    AddProbe(spawn, "spawned");
    AddProbe(first, "first").onAwake = [&](Probe& p) {
        for (int i = 0; i < 8; ++i) p.scene().Instantiate(spawn, &parent.transform());
    };
    parent.SetActive(true);
    EXPECT_EQ(parent.transform().children().size(), 10u);
    EXPECT_TRUE(Saw("second.Awake"));
    // Probe fields are not scene fields, so the copies carry an empty label.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ".Awake"), 8);
}

TEST_F(LifecycleEdgesTest, InstantiateUnderItsOwnOriginalCopiesOnce) {
    GameObject& o = tw.Create("o");
    tw.Create("kid", &o);
    GameObject& copy = tw.scene().Instantiate(o, &o.transform());
    ASSERT_EQ(o.transform().children().size(), 2u);
    EXPECT_EQ(o.transform().children()[1], &copy.transform());
    ASSERT_EQ(copy.transform().children().size(), 1u);
    EXPECT_EQ(copy.transform().children()[0]->gameObject().name(), "kid");
}

// DontDestroyOnLoad called from Start (the publisher object's pattern): every other pending
// Start still runs once, and the moved component keeps its frame hooks after a scene change.
TEST_F(LifecycleEdgesTest, DontDestroyOnLoadFromStartKeepsOtherStartsAndUpdates) {
    tw.LoadBuilt([](Scene& s) {
        AddProbe(s.CreateObject("a"), "a");
        AddProbe(s.CreateObject("sdk"), "sdk").onStart = [](Probe& p) { p.scene().DontDestroyOnLoad(p.gameObject()); };
        AddProbe(s.CreateObject("b"), "b");
        AddProbe(s.CreateObject("c"), "c");
    });
    lines.clear();
    tw.Step();
    for (const char* label : {"a", "sdk", "b", "c"}) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(label) + ".Start"), 1) << label;
        EXPECT_TRUE(Saw(std::string(label) + ".Update")) << label;
    }
    tw.LoadBuilt([](Scene& s) { s.CreateObject("next"); });
    lines.clear();
    tw.Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"sdk.Update"}));
    tw.world().persistentScene().Destroy(*tw.world().persistentScene().Find("sdk"));
    tw.Step(2);
}

// A destroy asked for before the object moved to the persistent scene still happens, once,
// and the object is really gone (no more frame hooks).
TEST_F(LifecycleEdgesTest, DestroyThenDontDestroyOnLoadInOneFrame) {
    GameObject& o = tw.Create("o");
    AddProbe(o, "o");
    tw.Step();
    tw.scene().Destroy(o);
    tw.scene().DontDestroyOnLoad(o);
    lines.clear();
    tw.Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"o.Update", "o.OnDisable", "o.OnDestroy"}));
    EXPECT_EQ(tw.world().persistentScene().Find("o"), nullptr);
    lines.clear();
    tw.Step();
    EXPECT_TRUE(lines.empty());
}

// A delayed destroy of an object that then moves to the persistent scene survives the scene
// change and happens on time.
TEST_F(LifecycleEdgesTest, DelayedDestroyFollowsObjectAcrossSceneChange) {
    GameObject& o = tw.Create("o");
    AddProbe(o, "o");
    Ref<GameObject> ref(&o);
    tw.scene().Destroy(o, 0.5f);
    tw.scene().DontDestroyOnLoad(o);
    tw.LoadBuilt([](Scene& s) { s.CreateObject("next"); });
    tw.StepSeconds(0.4);
    EXPECT_TRUE(ref);
    tw.StepSeconds(0.2);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Saw("o.OnDestroy"));
}

// Scene loads asked for by the hooks of a scene change do not replace the scene under those
// hooks: they wait for the end of the next frame.
TEST_F(LifecycleEdgesTest, SceneRequestFromAwakeOfNewSceneWaitsForFrameEnd) {
    World& w = tw.world();
    tw.LoadBuilt([&](Scene& s) {
        Probe& p = AddProbe(s.CreateObject("boot"), "boot");
        p.onAwake = [&](Probe&) { w.RequestScene(7, "second", [](Scene& n) { AddProbe(n.CreateObject("x"), "x"); }); };
        AddProbe(s.CreateObject("other"), "other");
    });
    EXPECT_EQ(w.scene().name(), "test");
    EXPECT_EQ(lines, (std::vector<std::string>{"boot.Awake", "boot.OnEnable", "other.Awake", "other.OnEnable"}));
    tw.Step();
    EXPECT_EQ(w.scene().name(), "second");
    EXPECT_TRUE(Saw("boot.OnDestroy"));
    EXPECT_TRUE(Saw("x.Awake"));
}

TEST_F(LifecycleEdgesTest, SceneRequestFromOnDestroyDuringUnload) {
    World& w = tw.world();
    int builds = 0;
    tw.LoadBuilt([&](Scene& s) {
        AddProbe(s.CreateObject("a"), "a").onDestroy = [&](Probe&) {
            w.RequestScene(3, "fromDestroy", [&](Scene& n) {
                ++builds;
                n.CreateObject("y");
            });
        };
        AddProbe(s.CreateObject("b"), "b");
    });
    tw.LoadBuilt([](Scene& s) { s.CreateObject("next"); }, 2, "next");
    EXPECT_EQ(w.scene().name(), "next");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.OnDestroy"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "b.OnDestroy"), 1);
    tw.Step();
    EXPECT_EQ(w.scene().name(), "fromDestroy");
    EXPECT_EQ(builds, 1);
}

// The last request of a frame wins; only one scene change happens.
TEST_F(LifecycleEdgesTest, TwoSceneRequestsInOneFrame) {
    World& w = tw.world();
    std::vector<std::string> built;
    AddProbe(tw.Create("o"), "o").onUpdate = [&](Probe&) {
        w.RequestScene(2, "first", [&](Scene&) { built.push_back("first"); });
        w.RequestScene(3, "second", [&](Scene&) { built.push_back("second"); });
    };
    tw.Step();
    EXPECT_EQ(built, (std::vector<std::string>{"second"}));
    EXPECT_EQ(w.scene().name(), "second");
}

// Destroying from inside one's own hooks, a parent and its child in one frame, and more
// destroys from OnDestroy: each object gets OnDestroy once and everything goes.
TEST_F(LifecycleEdgesTest, DestroysFromHooksParentAndChildTogether) {
    GameObject& parent = tw.Create("parent");
    GameObject& child = tw.Create("child", &parent);
    GameObject& other = tw.Create("other");
    Ref<GameObject> p(&parent), c(&child), x(&other);
    AddProbe(child, "child").onUpdate = [&](Probe& self) {
        self.scene().Destroy(self.gameObject());
        self.scene().Destroy(parent);
        self.gameObject().SetActive(false);
    };
    AddProbe(parent, "parent").onDestroy = [&](Probe& self) {
        self.scene().Destroy(other);
        self.scene().Destroy(self.gameObject());
    };
    AddProbe(other, "other");
    tw.Step();
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_FALSE(x);
    for (const char* label : {"parent", "child", "other"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(label) + ".OnDestroy"), 1) << label;
    EXPECT_TRUE(tw.scene().roots().empty());
}

}  // namespace

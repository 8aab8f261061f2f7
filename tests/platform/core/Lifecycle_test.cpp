#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "HookJournal.h"
#include "TestWorld.h"
#include "platform/core/ComponentRegistry.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

using testing_support::HookJournal;

struct Recorder : Component {
    std::string label;
    void Awake() override { HookJournal::Note(label + ".Awake"); }
    void OnEnable() override { HookJournal::Note(label + ".OnEnable"); }
    void Start() override { HookJournal::Note(label + ".Start"); }
    void FixedUpdate() override { HookJournal::Note(label + ".FixedUpdate"); }
    void Update() override { HookJournal::Note(label + ".Update"); }
    void LateUpdate() override { HookJournal::Note(label + ".LateUpdate"); }
    void OnDisable() override { HookJournal::Note(label + ".OnDisable"); }
    void OnDestroy() override { HookJournal::Note(label + ".OnDestroy"); }
};

struct Idle : Component {};
struct UpdateOnly : Component {
    void Update() override {}
};
struct LateOnly : Component {
    void LateUpdate() override {}
};

struct DestroyNoter : Component {
    std::string label;
    void OnDestroy() override { HookJournal::Note(label + ".OnDestroy"); }
};
struct InheritsOnDestroy : DestroyNoter {};  // its OnDestroy is its base's

struct Linker : Component {
    Ref<GameObject> other;
    Ref<Linker> peer;
};

void RegisterLinker() {
    ComponentRegistry::Get().Register<Linker>("TestLinker").Field("other", &Linker::other).Field("peer", &Linker::peer);
}

class LifecycleTest : public ::testing::Test {
protected:
    HookJournal lines;  // before the world: its shutdown hooks still find it alive
    TestWorld tw;
};

TEST_F(LifecycleTest, EveryCreationStepRunsBeforeAnyFirstFrameStep) {
    tw.LoadBuilt([](Scene& s) {
        s.CreateObject("a").AddComponent<Recorder>().label = "a";
        s.CreateObject("b").AddComponent<Recorder>().label = "b";
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    lines.clear();
    tw.Step();  // 1/60 s: no whole physics step yet
    EXPECT_EQ(lines, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                               "b.LateUpdate"}));
    lines.clear();
    tw.Step();  // 2/60 s: one physics step of 0.02 s
    EXPECT_EQ(lines, (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update",
                                               "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsRunNoHooksUntilActivated) {
    GameObject& o = tw.Create("o");
    o.SetActive(false);
    o.AddComponent<Recorder>().label = "o";
    tw.Step(3);
    EXPECT_TRUE(lines.empty());
    o.SetActive(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"o.Awake", "o.OnEnable"}));
    o.SetActive(false);
    EXPECT_EQ(lines.back(), "o.OnDisable");
}

TEST_F(LifecycleTest, DisabledComponentSkipsFrameHooks) {
    Recorder& r = tw.Create("o").AddComponent<Recorder>();
    r.label = "r";
    tw.Step();
    r.SetEnabled(false);
    lines.clear();
    tw.Step(3);
    EXPECT_TRUE(lines.empty());
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndNullsRefs) {
    GameObject& parent = tw.Create("parent");
    GameObject& child = tw.Create("child", &parent);
    child.AddComponent<Recorder>().label = "child";
    Ref<GameObject> parentRef(&parent), childRef(&child);
    tw.scene().Destroy(parent);
    EXPECT_TRUE(childRef);  // still there until the frame ends
    EXPECT_TRUE(parent.IsDestroying());
    tw.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(lines.back(), "child.OnDestroy");
    EXPECT_TRUE(tw.scene().roots().empty());
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesGameTime) {
    Ref<GameObject> o(&tw.Create("o"));
    tw.scene().Destroy(*o, 0.5f);
    tw.StepSeconds(0.45);
    EXPECT_TRUE(o);
    tw.StepSeconds(0.1);
    EXPECT_FALSE(o);
}

TEST_F(LifecycleTest, InstantiateRepointsInnerReferencesAndKeepsOuterOnes) {
    RegisterLinker();
    GameObject& outside = tw.Create("outside");
    GameObject& root = tw.Create("root");
    GameObject& kid = tw.Create("kid", &root);
    Linker& rl = root.AddComponent<Linker>();
    Linker& kl = kid.AddComponent<Linker>();
    rl.other = &kid;
    rl.peer = &kl;
    kl.other = &outside;
    GameObject& copy = tw.scene().Instantiate(root);
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copyKid = copy.transform().GetChild(0)->gameObject();
    EXPECT_EQ(copy.GetComponent<Linker>()->other.Get(), &copyKid);
    EXPECT_EQ(copy.GetComponent<Linker>()->peer.Get(), copyKid.GetComponent<Linker>());
    EXPECT_EQ(copyKid.GetComponent<Linker>()->other.Get(), &outside);
    EXPECT_EQ(copy.transform().GetSiblingIndex(), 2);
}

TEST_F(LifecycleTest, SetParentKeepsOrDropsWorldPosition) {
    GameObject& a = tw.Create("a");
    a.transform().SetLocalPosition({10, 0, 0});
    GameObject& b = tw.Create("b");
    b.transform().SetLocalPosition({1, 2, 3});
    b.transform().SetParent(&a.transform(), true);
    EXPECT_NEAR(b.transform().position().x, 1.0f, 1e-5);
    EXPECT_NEAR(b.transform().localPosition().x, -9.0f, 1e-5);
    GameObject& c = tw.Create("c");
    c.transform().SetLocalPosition({1, 2, 3});
    c.transform().SetParent(&a.transform(), false);
    EXPECT_NEAR(c.transform().position().x, 11.0f, 1e-5);
    EXPECT_EQ(c.transform().GetSiblingIndex(), 1);
}

// Children, sibling indexes and the scene's object list keep their order as objects leave
// from the middle (destroyed or moved to another parent) and new ones come last.
TEST_F(LifecycleTest, OrderSurvivesObjectsLeavingFromTheMiddle) {
    GameObject& floor = tw.Create("floor");
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 8; ++i) pieces.push_back(&tw.Create("p" + std::to_string(i), &floor));
    GameObject& other = tw.Create("other");
    tw.scene().Destroy(*pieces[1]);
    tw.scene().Destroy(*pieces[5]);
    tw.Step();
    pieces[3]->transform().SetParent(&other.transform());
    GameObject& late = tw.Create("late", &floor);
    auto names = [](const Transform& t) {
        std::vector<std::string> out;
        for (const Transform* c : t.children()) out.push_back(c->gameObject().name());
        return out;
    };
    EXPECT_EQ(names(floor.transform()), (std::vector<std::string>{"p0", "p2", "p4", "p6", "p7", "late"}));
    EXPECT_EQ(floor.transform().childCount(), 6);
    EXPECT_EQ(floor.transform().GetChild(2), &pieces[4]->transform());
    EXPECT_EQ(pieces[6]->transform().GetSiblingIndex(), 3);
    EXPECT_EQ(late.transform().GetSiblingIndex(), 5);
    EXPECT_EQ(pieces[3]->transform().GetSiblingIndex(), 0);
    std::vector<std::string> order;
    for (const auto& o : tw.scene().objects()) order.push_back(o->name());
    EXPECT_EQ(order, (std::vector<std::string>{"floor", "p0", "p2", "p3", "p4", "p6", "p7", "other", "late"}));
    EXPECT_EQ(tw.scene().Find("p7"), pieces[7]);
}

TEST_F(LifecycleTest, DontDestroyOnLoadSurvivesSceneChange) {
    Ref<GameObject> kept(&tw.Create("sdk"));
    Ref<GameObject> dropped(&tw.Create("level"));
    tw.scene().DontDestroyOnLoad(*kept);
    tw.LoadBuilt([](Scene&) {});
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(tw.scene().Find("sdk"), kept.Get());
}

TEST_F(LifecycleTest, OnlyComponentsThatOverrideAFrameHookAreInItsFrameList) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        Scene::FrameListSizes sizes;  // after the first frame, for 20 objects
    };
    const std::vector<Case> cases = {
        {"idle", [](GameObject& o) { o.AddComponent<Idle>(); }, {0, 0, 0}},
        {"update only", [](GameObject& o) { o.AddComponent<UpdateOnly>(); }, {0, 20, 0}},
        {"late update only", [](GameObject& o) { o.AddComponent<LateOnly>(); }, {0, 0, 20}},
        {"every frame hook", [](GameObject& o) { o.AddComponent<Recorder>(); }, {20, 20, 20}},
        {"idle beside every hook",
         [](GameObject& o) {
             o.AddComponent<Idle>();
             o.AddComponent<Recorder>();
         },
         {20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tw.LoadBuilt([&](Scene& s) {
            for (int i = 0; i < 20; ++i) c.add(s.CreateObject("o"));
        });
        EXPECT_EQ(tw.scene().frameListSizes(), Scene::FrameListSizes{}) << "no list before Start";
        tw.Step();
        EXPECT_EQ(tw.scene().frameListSizes(), c.sizes);
        for (GameObject* root : std::vector<GameObject*>(tw.scene().roots())) tw.scene().Destroy(*root);
        tw.Step();
        EXPECT_EQ(tw.scene().frameListSizes(), Scene::FrameListSizes{}) << "the destroyed leave their lists";
    }
}

TEST_F(LifecycleTest, OnDestroyReachesEveryComponentThatHasOneHoweverItsObjectGoes) {
    struct Case {
        const char* name;
        std::function<void()> remove;
    };
    const std::vector<Case> cases = {
        {"destroyed one by one",
         [&] {
             for (GameObject* root : std::vector<GameObject*>(tw.scene().roots())) tw.scene().Destroy(*root);
             tw.Step();
         }},
        {"half the scene destroyed", [&] {
             tw.scene().Destroy(*tw.scene().Find("a"));
             tw.scene().Destroy(*tw.scene().Find("b"));
             tw.Step();
             tw.scene().Destroy(*tw.scene().Find("c"));
             tw.Step();
         }},
        {"the whole scene replaced", [&] { tw.LoadBuilt([](Scene&) {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tw.LoadBuilt([](Scene& s) {
            s.CreateObject("a").AddComponent<DestroyNoter>().label = "a";
            s.CreateObject("b").AddComponent<Idle>();
            GameObject& inherits = s.CreateObject("c");
            inherits.AddComponent<Idle>();
            inherits.AddComponent<InheritsOnDestroy>().label = "c";
        });
        Ref<GameObject> a(tw.scene().Find("a")), inheritor(tw.scene().Find("c"));
        tw.Step();
        lines.clear();
        c.remove();
        EXPECT_EQ(lines, (std::vector<std::string>{"a.OnDestroy", "c.OnDestroy"}));
        EXPECT_FALSE(a);
        EXPECT_FALSE(inheritor);
    }
}

// The type table's callables are plain bytes: records copied as their table grows (many
// fields, methods and checks registered) still call what each was bound to, whatever it bound
// (a member pointer and a flag, a method pointer, nothing), and an unbound one says so.
TEST(TableCallTest, CopiesCallWhatEachWasBound) {
    struct Counter {
        int hits = 0;
        int step = 1;
        void Hit(int times) { hits += step * times; }
    };
    static_assert(std::is_trivially_copyable_v<TableCall<void(Counter&)>>);
    EXPECT_FALSE(TableCall<void(Counter&)>());

    std::vector<TableCall<int(const Counter&)>> reads;
    for (int i = 0; i < 50; ++i) {
        const bool negate = i % 2 == 1;
        int Counter::*member = i % 3 == 0 ? &Counter::hits : &Counter::step;
        reads.push_back([member, negate, i](const Counter& c) { return (negate ? -(c.*member) : c.*member) + 100 * i; });
    }
    const std::vector<TableCall<int(const Counter&)>> copies = reads;
    const Counter c{7, 2};
    for (int i = 0; i < 50; ++i) {
        const int value = i % 3 == 0 ? 7 : 2;
        EXPECT_EQ(copies[i](c), (i % 2 == 1 ? -value : value) + 100 * i) << "read " << i;
    }

    void (Counter::*method)(int) = &Counter::Hit;
    TableCall<void(Counter&, int)> hit = [method](Counter& target, int times) { (target.*method)(times); };
    const TableCall<void(Counter&, int)> again = hit;
    Counter d;
    d.step = 3;
    again(d, 2);
    hit(d, 1);
    EXPECT_EQ(d.hits, 9);

    const TableCall<std::string()> plain = [] { return std::string("plain"); };
    EXPECT_TRUE(plain);
    EXPECT_EQ(plain(), "plain");
}

}  // namespace

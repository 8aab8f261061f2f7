#include <gtest/gtest.h>

#include <functional>

#include "TestWorld.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

using Journal = std::vector<std::string>;

// Writes "<object>.<event>(<other object>)" for every trigger callback it gets.
struct TriggerLog : Component {
    Journal* journal = nullptr;
    std::string label;
    std::function<void(TriggerLog&, const std::string& kind, Collider& other)> react;

    void Note(const std::string& kind, Collider& other) {
        journal->push_back(label + "." + kind + "(" + other.gameObject().name() + ")");
        if (react) react(*this, kind, other);
    }
    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }
};

// The collider of a probe of `shape`: a box ("box", "turned-box"), a sphere, or a capsule of
// radius 0.5 and height 2 along x ("capsule-x") or y ("capsule-y"); null for any other name.
Collider* AddProbeCollider(GameObject& probe, const std::string& shape) {
    if (shape.ends_with("box")) return &probe.AddComponent<BoxCollider>();
    if (shape == "sphere") return &probe.AddComponent<SphereCollider>();
    if (!shape.starts_with("capsule")) return nullptr;
    auto& capsule = probe.AddComponent<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    capsule.direction = shape == "capsule-x" ? 0 : 1;
    return &capsule;
}

// A floor of `pieces` unit trigger boxes: "target" at the origin, the rest in a row far off.
void Floor(TestWorld& w, int pieces);

class TriggersTest : public ::testing::Test {
protected:
    // An object at `position` with a unit box collider and a logger labelled with its name.
    GameObject& Box(const std::string& name, glm::vec3 position, bool trigger) {
        GameObject& o = tw.Create(name);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().isTrigger = trigger;
        Log(o, name);
        return o;
    }
    TriggerLog& Log(GameObject& o, const std::string& label) {
        auto& log = o.AddComponent<TriggerLog>();
        log.journal = &journal;
        log.label = label;
        return log;
    }
    // Runs one physics step and returns what it reported.
    Journal StepPhysics() {
        journal.clear();
        tw.world().physics().Step();
        return journal;
    }
    // A floor of 100 pieces and a trigger "roller" high above it, one step run; the roller.
    GameObject& RollerOverBigFloor() {
        Floor(tw, 100);
        GameObject& roller = tw.Create("roller");
        roller.AddComponent<BoxCollider>().isTrigger = true;
        Log(roller, "roller");
        roller.transform().SetPosition({0.5f, 50, 0});
        StepPhysics();
        return roller;
    }
    // The roller lowered onto the floor's piece "target", which it meets; returns its collider.
    Collider& RollerOnBigFloor() {
        RollerOverBigFloor().transform().SetPosition({0.5f, 0, 0});
        EXPECT_EQ(StepPhysics(), (Journal{"roller.Enter(target)", "roller.Stay(target)"}));
        return *tw.scene().Find("target")->GetComponent<Collider>();
    }

    TestWorld tw;
    Journal journal;
};

TEST_F(TriggersTest, MovingTriggerOverStaticBoxEntersStaysAndExits) {
    Box("floor", {0, 0, 0}, false);
    GameObject& zone = Box("zone", {-3, 0, 0}, true);
    struct Row {
        float x;
        Journal expected;
    };
    const std::vector<Row> rows = {
        {-3.0f, {}},
        {-0.9f, {"floor.Enter(zone)", "zone.Enter(floor)", "floor.Stay(zone)", "zone.Stay(floor)"}},
        {0.0f, {"floor.Stay(zone)", "zone.Stay(floor)"}},
        {0.9f, {"floor.Stay(zone)", "zone.Stay(floor)"}},
        {3.0f, {"floor.Exit(zone)", "zone.Exit(floor)"}},
        {3.0f, {}},
        {0.5f, {"floor.Enter(zone)", "zone.Enter(floor)", "floor.Stay(zone)", "zone.Stay(floor)"}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        zone.transform().SetPosition({rows[i].x, 0, 0});
        EXPECT_EQ(StepPhysics(), rows[i].expected) << "step " << i << " at x " << rows[i].x;
    }
}

TEST_F(TriggersTest, PairsNeedATriggerAndAMovingCollider) {
    struct Row {
        bool aTrigger, bTrigger, aMoves;
        bool reported;
    };
    const std::vector<Row> rows = {
        {true, true, true, true},     // trigger against trigger
        {false, true, true, true},    // moving solid into a trigger
        {true, false, true, true},    // moving trigger over a solid
        {false, false, true, false},  // two solids: no trigger callbacks
        {true, true, false, false},   // two static triggers are never tested
        {false, true, false, false},
    };
    for (const Row& row : rows) {
        TestWorld local;
        Journal j;
        auto make = [&](const std::string& name, glm::vec3 at, bool trigger) -> GameObject& {
            GameObject& o = local.Create(name);
            o.transform().SetPosition(at);
            o.AddComponent<BoxCollider>().isTrigger = trigger;
            auto& log = o.AddComponent<TriggerLog>();
            log.journal = &j;
            log.label = name;
            return o;
        };
        GameObject& a = make("a", {0.2f, 0, 0}, row.aTrigger);
        make("b", {0, 0, 0}, row.bTrigger);
        for (int step = 0; step < 3; ++step) {
            if (row.aMoves && step > 0) a.transform().SetPosition({0.2f + 0.01f * step, 0, 0});
            local.world().physics().Step();
        }
        EXPECT_EQ(!j.empty(), row.reported) << "a trigger " << row.aTrigger << ", b trigger " << row.bTrigger
                                            << ", a moves " << row.aMoves;
    }
}

TEST_F(TriggersTest, StaticTriggersStartReportingOnceOneMoves) {
    Box("a", {0, 0, 0}, true);
    GameObject& b = Box("b", {0.5f, 0, 0}, true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(StepPhysics().empty());
    EXPECT_EQ(tw.world().physics().movingCount(), 0u);
    b.transform().SetPosition({0.4f, 0, 0});
    EXPECT_EQ(StepPhysics(), (Journal{"a.Enter(b)", "b.Enter(a)", "a.Stay(b)", "b.Stay(a)"}));
    EXPECT_EQ(tw.world().physics().movingCount(), 1u);
}

TEST_F(TriggersTest, ColliderOnAChildMovesWithItsParent) {
    GameObject& carrier = tw.Create("carrier");
    carrier.transform().SetPosition({-5, 0, 0});
    GameObject& load = tw.Create("load", &carrier);
    load.AddComponent<SphereCollider>().isTrigger = true;
    Log(load, "load");
    Box("wall", {0, 0, 0}, false);
    EXPECT_TRUE(StepPhysics().empty());
    carrier.transform().SetPosition({0.5f, 0, 0});
    EXPECT_EQ(StepPhysics(), (Journal{"load.Enter(wall)", "wall.Enter(load)", "load.Stay(wall)", "wall.Stay(load)"}));
}

TEST_F(TriggersTest, SizesFollowShapeAndLossyScale) {
    struct Row {
        const char* shape;
        glm::vec3 scale;
        float gap;  // distance between the centres along x
        bool overlaps;
    };
    // Each probe is moved next to a unit solid box at the origin (its face at x = 0.5).
    const std::vector<Row> rows = {
        {"box", {1, 1, 1}, 0.9f, true},       {"box", {1, 1, 1}, 1.1f, false},
        {"box", {3, 1, 1}, 1.9f, true},       {"sphere", {1, 1, 1}, 0.95f, true},
        {"sphere", {1, 1, 1}, 1.05f, false},  {"sphere", {1, 2, 1}, 1.4f, true},
        {"capsule-x", {1, 1, 1}, 1.4f, true}, {"capsule-y", {1, 1, 1}, 1.4f, false},
    };
    for (const Row& row : rows) {
        TestWorld local;
        Journal j;
        GameObject& wall = local.Create("wall");
        wall.AddComponent<BoxCollider>();
        GameObject& probe = local.Create("probe");
        probe.transform().SetLocalScale(row.scale);
        const std::string shape = row.shape;
        Collider* c = AddProbeCollider(probe, shape);
        ASSERT_NE(c, nullptr) << shape;
        c->isTrigger = true;
        auto& log = probe.AddComponent<TriggerLog>();
        log.journal = &j;
        log.label = "probe";
        local.world().physics().Step();
        probe.transform().SetPosition({row.gap, 0, 0});
        local.world().physics().Step();
        EXPECT_EQ(!j.empty(), row.overlaps) << row.shape << " at " << row.gap;
    }
}

TEST_F(TriggersTest, SwitchingAColliderOffEndsItsOverlapsWithoutExit) {
    Box("floor", {0, 0, 0}, false);
    GameObject& zone = Box("zone", {0.2f, 0, 0}, true);
    StepPhysics();
    zone.transform().SetPosition({0.1f, 0, 0});
    StepPhysics();
    auto* collider = zone.GetComponent<BoxCollider>();
    collider->SetEnabled(false);
    EXPECT_TRUE(StepPhysics().empty());
    EXPECT_TRUE(StepPhysics().empty());
    collider->SetEnabled(true);
    EXPECT_EQ(StepPhysics(), (Journal{"floor.Enter(zone)", "zone.Enter(floor)", "floor.Stay(zone)", "zone.Stay(floor)"}));
}

TEST_F(TriggersTest, DeactivatingAnObjectEndsItsOverlapsWithoutExit) {
    GameObject& floor = Box("floor", {0, 0, 0}, true);
    GameObject& zone = Box("zone", {0.2f, 0, 0}, true);
    StepPhysics();
    zone.transform().SetPosition({0.1f, 0, 0});
    StepPhysics();
    floor.SetActive(false);
    EXPECT_TRUE(StepPhysics().empty());
    floor.SetActive(true);
    EXPECT_EQ(StepPhysics(), (Journal{"floor.Enter(zone)", "zone.Enter(floor)", "floor.Stay(zone)", "zone.Stay(floor)"}));
}

TEST_F(TriggersTest, DestroyingAnObjectEndsItsOverlapsWithoutExit) {
    Box("floor", {0, 0, 0}, true);
    GameObject& zone = Box("zone", {0.2f, 0, 0}, true);
    StepPhysics();
    zone.transform().SetPosition({0.1f, 0, 0});
    StepPhysics();
    tw.scene().Destroy(zone);
    EXPECT_TRUE(StepPhysics().empty()) << "marked for destruction: out of the step already";
    journal.clear();
    tw.Step(6);  // the object leaves at the end of the first frame; later frames run steps
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(tw.world().physics().colliderCount(), 1u);
}

TEST_F(TriggersTest, CallbacksReachEveryComponentOfBothObjects) {
    GameObject& floor = Box("floor", {0, 0, 0}, false);
    Log(floor, "floor2");
    GameObject& zone = Box("zone", {0.2f, 0, 0}, true);
    Log(zone, "zone2");
    StepPhysics();
    zone.transform().SetPosition({0.1f, 0, 0});
    EXPECT_EQ(StepPhysics(), (Journal{"floor.Enter(zone)", "floor2.Enter(zone)", "zone.Enter(floor)",
                                      "zone2.Enter(floor)", "floor.Stay(zone)", "floor2.Stay(zone)",
                                      "zone.Stay(floor)", "zone2.Stay(floor)"}));
}

TEST_F(TriggersTest, EventsFollowCreationOrderWhateverTheLayout) {
    // Created in the order c, a, b, far from each other's scene order and positions.
    Box("c", {2, 0, 0}, true);
    Box("a", {-2, 0, 0}, true);
    Box("b", {0, 0, 0}, true);
    GameObject& sweeper = tw.Create("sweeper");
    auto& long_box = sweeper.AddComponent<BoxCollider>();
    long_box.size = {6, 1, 1};
    StepPhysics();
    sweeper.transform().SetPosition({0, 0.1f, 0});
    Journal stays;
    for (const std::string& line : StepPhysics())
        if (line.find("Stay") != std::string::npos) stays.push_back(line);
    EXPECT_EQ(stays, (Journal{"c.Stay(sweeper)", "a.Stay(sweeper)", "b.Stay(sweeper)"}));
}

TEST_F(TriggersTest, CallbackThatSwitchesAnotherColliderOffStopsItsEvents) {
    GameObject& first = Box("first", {-1, 0, 0}, true);
    GameObject& second = Box("second", {1, 0, 0}, true);
    first.GetComponent<TriggerLog>()->react = [&](TriggerLog&, const std::string& kind, Collider&) {
        if (kind == "Enter") second.GetComponent<BoxCollider>()->SetEnabled(false);
    };
    GameObject& sweeper = tw.Create("sweeper");
    sweeper.AddComponent<BoxCollider>().size = {4, 1, 1};
    Log(sweeper, "sweeper");
    StepPhysics();
    sweeper.transform().SetPosition({0, 0.1f, 0});
    EXPECT_EQ(StepPhysics(), (Journal{"first.Enter(sweeper)", "sweeper.Enter(first)", "first.Stay(sweeper)",
                                      "sweeper.Stay(first)"}));
}

// The contact is heard by both sides; after that the destroyed object takes part in nothing.
TEST_F(TriggersTest, CallbackThatDestroysItsOwnObjectEndsItsLaterEvents) {
    Box("piece", {0, 0, 0}, true)
        .GetComponent<TriggerLog>()
        ->react = [&](TriggerLog& self, const std::string&, Collider& other) {
        if (other.gameObject().CompareTag("Player")) self.scene().Destroy(self.gameObject());
    };
    GameObject& player = Box("player", {0.3f, 0, 0}, false);
    player.SetTag("Player");
    StepPhysics();
    player.transform().SetPosition({0.2f, 0, 0});
    EXPECT_EQ(StepPhysics(), (Journal{"piece.Enter(player)", "player.Enter(piece)"}));
    player.transform().SetPosition({0.25f, 0, 0});
    EXPECT_EQ(StepPhysics(), Journal{});
}

// Switching the other side's collider off in the first callback does not hide the contact
// from that other side: which object hears first must not change what the other hears.
TEST_F(TriggersTest, BothSidesHearAContactEvenWhenTheFirstSwitchesAColliderOff) {
    GameObject& player = Box("player", {0.3f, 0, 0}, false);
    player.SetTag("Player");
    GameObject& piece = Box("piece", {0, 0, 0}, true);
    player.GetComponent<TriggerLog>()->react = [&](TriggerLog&, const std::string& kind, Collider& other) {
        if (kind == "Enter") other.SetEnabled(false);
    };
    StepPhysics();
    player.transform().SetPosition({0.2f, 0, 0});
    EXPECT_EQ(StepPhysics(), (Journal{"player.Enter(piece)", "piece.Enter(player)"}));
    player.transform().SetPosition({0.25f, 0, 0});
    EXPECT_EQ(StepPhysics(), Journal{});
    EXPECT_FALSE(piece.GetComponent<Collider>()->enabled());
}

// A floor joins the world in one go (a level's floor: built straight into the static tree) or
// piece by piece (a few pieces); either way a trigger already moving over it meets the pieces
// under it, turned or not, in their creation order, and a second floor joining later as well.
TEST_F(TriggersTest, AFloorJoiningAtOnceMeetsWhatAlreadyMovesThere) {
    for (int pieces : {3, 200}) {
        SCOPED_TRACE(std::to_string(pieces) + " pieces");
        TestWorld fresh;
        Journal seen;
        GameObject& roller = fresh.Create("roller");
        auto& box = roller.AddComponent<BoxCollider>();
        box.size = {4.5f, 1, 1};
        box.isTrigger = true;
        auto& log = roller.AddComponent<TriggerLog>();
        log.journal = &seen;
        log.label = "roller";
        const float middle = 2.0f * static_cast<float>(pieces / 2);
        roller.transform().SetPosition({middle - 0.5f, 50, 0});
        fresh.world().physics().Step();
        roller.transform().SetPosition({middle, 50, 0});
        fresh.world().physics().Step();
        ASSERT_EQ(fresh.world().physics().movingCount(), 1u);
        auto floor = [&](float y, const std::string& prefix) {
            for (int i = 0; i < pieces; ++i) {
                GameObject& piece = fresh.Create(prefix + std::to_string(i));
                piece.transform().SetPosition({2.0f * static_cast<float>(i), y, 0});
                if (i == pieces / 2) piece.transform().SetEulerAngles({0, 45, 0});
                piece.AddComponent<BoxCollider>().isTrigger = true;
            }
        };
        auto met = [&](const std::string& prefix, std::vector<std::string> kinds) {
            Journal lines;
            for (int i = pieces / 2 - 1; i <= pieces / 2 + 1; ++i)
                for (const std::string& kind : kinds) lines.push_back("roller." + kind + "(" + prefix + std::to_string(i) + ")");
            return lines;
        };
        floor(50, "p");
        seen.clear();
        fresh.world().physics().Step();
        EXPECT_EQ(seen, met("p", {"Enter", "Stay"}));
        floor(-50, "q");  // far below, joining a step later
        seen.clear();
        fresh.world().physics().Step();
        EXPECT_EQ(seen, met("p", {"Stay"}));
        EXPECT_EQ(fresh.world().physics().colliderCount(), size_t(2 * pieces + 1));
        roller.transform().SetPosition({middle, -50, 0});
        seen.clear();
        fresh.world().physics().Step();
        Journal expected = met("p", {"Exit"});
        for (const std::string& line : met("q", {"Enter", "Stay"})) expected.push_back(line);
        EXPECT_EQ(seen, expected);
    }
}

}  // namespace

namespace {

// A floor of `pieces` unit trigger boxes: "target" at the origin, the rest in a row far off.
void Floor(TestWorld& w, int pieces) {
    for (int i = 0; i < pieces; ++i) {
        GameObject& piece = w.Create(i == 0 ? "target" : "piece" + std::to_string(i));
        piece.transform().SetPosition(i == 0 ? glm::vec3(0.0f) : glm::vec3(10.0f + 2.0f * float(i), 0.0f, 0.0f));
        piece.AddComponent<BoxCollider>().isTrigger = true;
    }
}

// Makes a probe of `shape` ("box", "turned-box", "sphere", "capsule-x", "capsule-y": a unit box
// or sphere, a capsule of radius 0.5 and height 2 along x or y) far above `at`, then moves it to
// `at`; the probe notes what it meets in `j`.
void ProbeArriving(TestWorld& local, const std::string& shape, glm::vec3 at, Journal& j) {
    GameObject& probe = local.Create("probe");
    if (shape == "turned-box") probe.transform().SetEulerAngles({0, 45, 0});
    Collider* c = AddProbeCollider(probe, shape);
    if (!c) ADD_FAILURE() << "the table names a shape the test does not make: " << shape;
    auto& log = probe.AddComponent<TriggerLog>();
    log.journal = &j;
    log.label = "probe";
    probe.transform().SetPosition(at + glm::vec3(0, 50, 0));
    local.world().physics().Step();
    probe.transform().SetPosition(at);
    local.world().physics().Step();
}

}  // namespace

// A floor big enough to join in one go is kept apart from the few pieces that join one by
// one; a moving collider of any shape meets its pieces exactly as it meets a lone piece.
TEST_F(TriggersTest, ABigFloorIsMetAsALonePieceIs) {
    struct Row {
        const char* shape;
        glm::vec3 at;  // the probe's position; the target's faces are at +-0.5
        bool overlaps;
    };
    const std::vector<Row> rows = {
        {"box", {0.9f, 0, 0}, true},          {"box", {1.1f, 0, 0}, false},
        {"turned-box", {1.15f, 0, 0}, true},  {"turned-box", {1.25f, 0, 0}, false},
        {"sphere", {0.95f, 0, 0}, true},      {"sphere", {1.05f, 0, 0}, false},
        {"sphere", {0.8f, 0, 0.8f}, true},    {"sphere", {0.9f, 0, 0.9f}, false},
        {"capsule-x", {1.4f, 0, 0}, true},    {"capsule-x", {1.6f, 0, 0}, false},
        {"capsule-y", {0.95f, 0, 0}, true},   {"capsule-y", {0, 1.45f, 0}, true},
        {"capsule-y", {0, 1.55f, 0}, false},
    };
    for (const Row& row : rows) {
        for (int pieces : {1, 100}) {
            SCOPED_TRACE(std::string(row.shape) + " at x " + std::to_string(row.at.x) + ", z " +
                         std::to_string(row.at.z) + ", " + std::to_string(pieces) + " pieces");
            TestWorld local;
            Floor(local, pieces);
            Journal j;
            ProbeArriving(local, row.shape, row.at, j);
            EXPECT_EQ(j, row.overlaps ? (Journal{"probe.Enter(target)", "probe.Stay(target)"}) : Journal{});
        }
    }
}

// A piece of a big floor switched off leaves its overlaps without an exit and meets again when
// switched on; a piece that moves away ends its overlap with an exit.
TEST_F(TriggersTest, ABigFloorsPiecesSwitchOffAndMoveAsLonePiecesDo) {
    Collider& target = RollerOnBigFloor();
    target.SetEnabled(false);
    EXPECT_TRUE(StepPhysics().empty());
    target.SetEnabled(true);
    EXPECT_EQ(StepPhysics(), (Journal{"roller.Enter(target)", "roller.Stay(target)"}));
    target.transform().SetPosition({0, -5, 0});
    EXPECT_EQ(StepPhysics(), (Journal{"roller.Exit(target)"}));
    target.transform().SetPosition({0.2f, 0, 0});
    EXPECT_EQ(StepPhysics(), (Journal{"roller.Enter(target)", "roller.Stay(target)"}));
    EXPECT_EQ(tw.world().physics().colliderCount(), 101u);
}

// A piece of a big floor that moved is a collider like any other from then on: switched off
// and on again, and moved again, it is met as a lone moving collider is.
TEST_F(TriggersTest, ABigFloorsPieceThatMovedIsMetAsAnyCollider) {
    Collider& target = RollerOnBigFloor();
    const std::vector<std::pair<std::function<void()>, Journal>> rows = {
        {[&] { target.transform().SetPosition({0.3f, 0, 0}); }, {"roller.Stay(target)"}},
        {[&] { target.SetEnabled(false); }, {}},
        {[&] { target.SetEnabled(true); }, {"roller.Enter(target)", "roller.Stay(target)"}},
        {[&] { target.transform().SetPosition({0.1f, 0, 0}); }, {"roller.Stay(target)"}},
        {[&] { target.transform().SetPosition({0, -5, 0}); }, {"roller.Exit(target)"}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].first();
        EXPECT_EQ(StepPhysics(), rows[i].second) << "step " << i;
    }
    EXPECT_EQ(tw.world().physics().colliderCount(), 101u);
    EXPECT_EQ(tw.world().physics().movingCount(), 2u);
}

// The world's teardown drops a floor's boxes whole: a piece whose collider is still there
// afterwards is met as before, and pieces joining again afterwards are met as at first.
TEST_F(TriggersTest, AFloorDroppedWholeInATeardownKeepsThePiecesStillThere) {
    GameObject& roller = RollerOverBigFloor();
    std::vector<Collider*> others;
    for (int i = 1; i < 100; ++i)
        others.push_back(tw.scene().Find("piece" + std::to_string(i))->GetComponent<Collider>());

    PhysicsWorld& physics = tw.world().physics();
    physics.BeginTeardown();
    for (Collider* c : others) c->SetEnabled(false);
    physics.EndTeardown();
    EXPECT_EQ(physics.colliderCount(), 2u);

    struct Row {
        glm::vec3 at;
        Journal expected;
    };
    const std::vector<Row> rows = {
        {{0.5f, 0, 0}, {"roller.Enter(target)", "roller.Stay(target)"}},
        {{12.0f, 0, 0}, {"roller.Exit(target)"}},  // where piece1 was
    };
    for (const Row& row : rows) {
        roller.transform().SetPosition(row.at);
        EXPECT_EQ(StepPhysics(), row.expected) << "at x " << row.at.x;
    }
    for (Collider* c : others) c->SetEnabled(true);
    EXPECT_EQ(StepPhysics(), (Journal{"roller.Enter(piece1)", "roller.Stay(piece1)"}));
    roller.transform().SetPosition({0.5f, 0, 0});
    EXPECT_EQ(StepPhysics(), (Journal{"roller.Enter(target)", "roller.Stay(target)", "roller.Exit(piece1)"}));
    EXPECT_EQ(physics.colliderCount(), 101u);
}

// The overlaps of colliders that leave in a teardown end without an exit, all at its end: an
// overlap with a collider that stayed goes on, one that left and came back starts again.
TEST_F(TriggersTest, ATeardownEndsTheOverlapsOfTheCollidersThatLeft) {
    struct Row {
        const char* name;
        bool targetLeavesAndComesBack;
        Journal expected;  // the first step after the teardown
    };
    const std::vector<Row> rows = {
        {"target stays", false, {"roller.Stay(target)"}},
        {"target leaves and comes back", true, {"roller.Enter(target)", "roller.Stay(target)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestWorld local;
        Floor(local, 100);
        GameObject& roller = local.Create("roller");
        auto& box = roller.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {14, 1, 1};
        Log(roller, "roller");
        roller.transform().SetPosition({6, 50, 0});
        PhysicsWorld& physics = local.world().physics();
        physics.Step();
        roller.transform().SetPosition({6, 0, 0});  // moving now, over the target and piece1
        journal.clear();
        physics.Step();
        EXPECT_EQ(journal, (Journal{"roller.Enter(target)", "roller.Stay(target)", "roller.Enter(piece1)",
                                    "roller.Stay(piece1)"}));
        Collider& target = *local.scene().Find("target")->GetComponent<Collider>();
        physics.BeginTeardown();
        for (int i = 1; i < 100; ++i)
            local.scene().Find("piece" + std::to_string(i))->GetComponent<Collider>()->SetEnabled(false);
        if (row.targetLeavesAndComesBack) {
            target.SetEnabled(false);
            target.SetEnabled(true);
        }
        physics.EndTeardown();
        journal.clear();
        physics.Step();
        EXPECT_EQ(journal, row.expected);
    }
}

// A moving capsule or turned box meets a lone trigger box (one the collision engine keeps, not a
// floor's) as the engine's own convex test finds it: the box with its edges rounded by its
// collision margin (0.04) when the other one is a capsule, sharp when it is a box.
TEST_F(TriggersTest, ALoneBoxIsMetWithItsRoundedEdgesByACapsuleAndSharpByABox) {
    struct Row {
        const char* probe;
        bool turnedTarget;  // the target turned by 45 degrees about y
        glm::vec3 at;       // the probe's position; the target is a unit box at the origin
        bool overlaps;
    };
    const std::vector<Row> rows = {
        // Face on: the rounding does not matter.
        {"capsule-y", false, {0.99f, 0, 0}, true},     {"capsule-y", false, {1.01f, 0, 0}, false},
        {"capsule-y", false, {0, 1.49f, 0}, true},     {"capsule-y", false, {0, 1.51f, 0}, false},
        {"capsule-x", false, {1.49f, 0, 0}, true},     {"capsule-x", false, {1.51f, 0, 0}, false},
        // Off a vertical edge: a sharp edge would reach the capsule up to 0.854 out on the diagonal.
        {"capsule-y", false, {0.83f, 0, 0.83f}, true}, {"capsule-y", false, {0.848f, 0, 0.848f}, false},
        // The target's edge pointing at the capsule: a sharp one would reach it up to 1.207.
        {"capsule-y", true, {1.18f, 0, 0}, true},      {"capsule-y", true, {1.2f, 0, 0}, false},
        // A turned box and a square one: sharp corners.
        {"turned-box", false, {1.19f, 0, 0}, true},    {"turned-box", false, {1.22f, 0, 0}, false},
        {"box", true, {1.19f, 0, 0}, true},            {"box", true, {1.22f, 0, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.probe) + (row.turnedTarget ? " by a turned box" : "") + " at x " +
                     std::to_string(row.at.x) + ", y " + std::to_string(row.at.y) + ", z " + std::to_string(row.at.z));
        TestWorld local;
        GameObject& target = local.Create("target");
        target.AddComponent<BoxCollider>().isTrigger = true;
        if (row.turnedTarget) target.transform().SetEulerAngles({0, 45, 0});
        Journal j;
        ProbeArriving(local, row.probe, row.at, j);
        EXPECT_EQ(j, row.overlaps ? (Journal{"probe.Enter(target)", "probe.Stay(target)"}) : Journal{});
    }
}

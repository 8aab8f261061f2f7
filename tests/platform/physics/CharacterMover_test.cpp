#include <functional>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/Bullet.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

struct EnterCounter : Component {
    int enters = 0;
    std::string lastOtherTag;
    void OnTriggerEnter(Collider& other) override {
        enters += 1;
        lastOtherTag = other.gameObject().tag();
    }
};

class CharacterMoverTest : public ::testing::Test {
protected:
    CharacterMover& Character(glm::vec3 at) {
        GameObject& o = tw.Create("vehicle");
        o.SetTag("Player");
        o.transform().SetPosition(at);
        auto& mover = o.AddComponent<CharacterMover>();
        mover.radius = 0.5f;
        mover.height = 2.0f;
        return mover;
    }
    GameObject& Block(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger) {
        GameObject& o = tw.Create(name);
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }

    TestWorld tw;
};

TEST_F(CharacterMoverTest, SlidesAlongAWall) {
    struct Row {
        const char* name;
        glm::vec3 step;
        glm::vec3 expected;
    };
    // A wall of solid boxes whose face is at x = 1.5; the capsule (radius 0.5) starts at the origin.
    const float skin = 0.01f;
    const std::vector<Row> rows = {
        {"head-on stops at the wall", {0.1f, 0, 0}, {1.0f - skin, 0, 0}},
        {"diagonal slides along it", {0.1f, 0, 0.1f}, {1.0f - skin, 0, 2.0f}},
        {"along the wall is free", {0, 0, 0.1f}, {0, 0, 2.0f}},
        {"away from the wall is free", {-0.1f, 0, 0}, {-2.0f, 0, 0}},
        {"one long step into it stops too", {2.0f, 0, 0}, {1.0f - skin, 0, 0}},
    };
    for (const Row& row : rows) {
        TestWorld local;
        GameObject& wall = local.Create("wall");
        wall.transform().SetPosition({2, 0, 0});
        wall.AddComponent<BoxCollider>().size = {1, 4, 20};
        GameObject& vehicle = local.Create("vehicle");
        auto& mover = vehicle.AddComponent<CharacterMover>();
        mover.skinWidth = skin;
        const int steps = glm::length(row.step) > 1.0f ? 1 : 20;
        for (int i = 0; i < steps; ++i) mover.Move(row.step);
        const glm::vec3 at = vehicle.transform().position();
        EXPECT_NEAR(at.x, row.expected.x, 0.02f) << row.name;
        EXPECT_NEAR(at.y, row.expected.y, 0.02f) << row.name;
        EXPECT_NEAR(at.z, row.expected.z, 0.02f) << row.name;
    }
}

TEST_F(CharacterMoverTest, StopsInACornerOfTwoWalls) {
    Block("east", {2, 0, 0}, {1, 4, 20}, false);
    Block("north", {0, 0, 2}, {20, 4, 1}, false);
    CharacterMover& mover = Character({0, 0, 0});
    for (int i = 0; i < 30; ++i) mover.Move({0.1f, 0, 0.1f});
    const glm::vec3 at = mover.transform().position();
    EXPECT_NEAR(at.x, 1.0f, 0.03f);
    EXPECT_NEAR(at.z, 1.0f, 0.03f);
}

TEST_F(CharacterMoverTest, PassesThroughTriggersAndFiresTheirEnter) {
    GameObject& zone = Block("zone", {2, 0, 0}, {1, 4, 4}, true);
    auto& counter = zone.AddComponent<EnterCounter>();
    CharacterMover& mover = Character({0, 0, 0});
    tw.world().physics().Step();
    for (int i = 0; i < 40; ++i) {
        mover.Move({0.1f, 0, 0});
        tw.world().physics().Step();
    }
    EXPECT_NEAR(mover.transform().position().x, 4.0f, 1e-4f);
    EXPECT_EQ(counter.enters, 1);
    EXPECT_EQ(counter.lastOtherTag, "Player");
}

TEST_F(CharacterMoverTest, IsSeenAtRestInsideATrigger) {
    // The character counts as moving from the start: a zone placed around it sees it
    // on every step even while it stands still.
    GameObject& zone = Block("zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& counter = zone.AddComponent<EnterCounter>();
    Character({0, 0, 0});
    tw.world().physics().Step();
    tw.world().physics().Step();
    EXPECT_EQ(counter.enters, 1);
}

TEST_F(CharacterMoverTest, StartingInsideAWallPushesOut) {
    Block("wall", {0.8f, 0, 0}, {1, 4, 20}, false);  // face at x = 0.3, 0.2 into the capsule
    CharacterMover& mover = Character({0, 0, 0});
    mover.Move({0, 0, 0.1f});
    const glm::vec3 at = mover.transform().position();
    EXPECT_LT(at.x, -0.19f);
    EXPECT_NEAR(at.z, 0.1f, 0.02f);
}

TEST_F(CharacterMoverTest, ScaledCapsuleKeepsItsDistance) {
    Block("wall", {3, 0, 0}, {1, 4, 20}, false);  // face at x = 2.5
    CharacterMover& mover = Character({0, 0, 0});
    mover.transform().SetLocalScale({2, 2, 2});    // radius 1 now
    for (int i = 0; i < 30; ++i) mover.Move({0.1f, 0, 0});
    EXPECT_NEAR(mover.transform().position().x, 1.5f - mover.skinWidth, 0.02f);
}

}  // namespace

// A character held against a wall asks the same questions frame after frame (the same sweep,
// the same overlap test); whatever happens to the wall between two of them is seen at once.
TEST_F(CharacterMoverTest, HeldAgainstAWallItSeesEveryChangeOfTheWall) {
    struct Row {
        const char* change;
        std::function<void(GameObject& wall)> apply;
        float travelled;  // of the sweep from x = 0 to x = 2 afterwards
        float pushX;      // push out of the capsule at x = 1.2 afterwards
    };
    // The wall's face is at x = 1.5 and the capsule's radius is 0.5.
    const std::vector<Row> rows = {
        {"nothing", [](GameObject&) {}, 0.5f, -0.2f},
        {"moved 5 cm closer", [](GameObject& w) { w.transform().SetPosition({1.95f, 0, 0}); }, 0.475f, -0.25f},
        {"moved away", [](GameObject& w) { w.transform().SetPosition({6, 0, 0}); }, 1.0f, 0.0f},
        {"made a trigger", [](GameObject& w) { w.GetComponent<BoxCollider>()->isTrigger = true; }, 1.0f, 0.0f},
        {"switched off", [](GameObject& w) { w.GetComponent<BoxCollider>()->SetEnabled(false); }, 1.0f, 0.0f},
        {"destroyed", [](GameObject& w) { w.scene().Destroy(w); }, 1.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        TestWorld local;
        GameObject& wall = local.Create("wall");
        wall.transform().SetPosition({2, 0, 0});
        wall.AddComponent<BoxCollider>().size = {1, 4, 20};
        auto& mover = local.Create("vehicle").AddComponent<CharacterMover>();
        PhysicsWorld& physics = local.world().physics();
        physics.Sync();
        ColliderShape shape;
        shape.kind = ColliderShape::Kind::Capsule;
        shape.radius = 0.5f;
        shape.height = 2.0f;
        const CollisionShape capsule{MakeBulletShape(shape)};
        auto ask = [&](float& travelled, glm::vec3& push) {
            glm::vec3 normal(0.0f);
            travelled = physics.SweepSolid(capsule, {0, 0, 0}, {2, 0, 0}, mover, normal);
            push = physics.SolidPenetration(capsule, {1.2f, 0, 0}, mover);
        };
        float first = 0, again = 0, after = 0;
        glm::vec3 firstPush, againPush, afterPush;
        ask(first, firstPush);
        ask(again, againPush);
        EXPECT_EQ(again, first);
        EXPECT_EQ(againPush, firstPush);
        row.apply(wall);
        physics.Sync();
        ask(after, afterPush);
        EXPECT_NEAR(after * 2.0f, row.travelled * 2.0f, 0.02f);
        EXPECT_NEAR(afterPush.x, row.pushX, 0.02f);
    }
}

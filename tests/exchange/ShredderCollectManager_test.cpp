// The shredder station with real trigger zones: one piece a physics step while the roller is
// inside, working and idle, other objects in the zone, free-send mode; and the belt's scroll.

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "exchange/BeltAnimation.h"
#include "exchange/MoneySpawn.h"
#include "exchange/ShredderCollectManager.h"
#include "feedback/Oscillator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/FillBar.h"
#include "scraping/ParticleBeforeCollected.h"
#include "scraping/RollerCollectManager.h"
#include "scraping/ScrapeFloorsManager.h"

using game::RollerCollectManager;
using game::ShredderCollectManager;
using testing_support::GameTestWorld;

namespace {

// The zone is 3 units wide and centred on the origin, so 20 units along z keeps the vehicle and
// its roller well outside it.
const glm::vec3 kAway{0, 0, 20};
const glm::vec3 kInside{0, 0, 0};

class Shredder : public ::testing::Test {
protected:
    // A floor of `pieces` pieces, the roller far from the station, and the station at the origin.
    void Build(int pieces, int rollerColliders = 1) {
        tw.LoadBuilt(
            [&](platform::Scene& s) {
                auto& floorObject = s.CreateObject("Floor");
                floor = &floorObject.AddComponent<game::ScrapeFloorsManager>();
                floor->bar = &s.CreateObject("Bar").AddComponent<platform::FillBar>();
                // The pieces stand 20 units beyond kAway, apart from the station, and the tests
                // put them into the load through Load().
                for (int i = 0; i < pieces; ++i) {
                    auto& p = s.CreateObject("Piece", &floorObject);
                    p.SetTag("BrokeFloor");
                    p.transform().SetPosition({static_cast<float>(i) * 3.0f, 0, 40});
                    p.AddComponent<platform::BoxCollider>().isTrigger = true;
                    p.AddComponent<game::ParticleBeforeCollected>();
                }
                auto& player = s.CreateObject("Player");
                player.SetTag("Player");
                // This trigger travels with the roller but lacks the CollectRoller tag, which lets
                // a test bring it into the zone alone.
                player.AddComponent<platform::BoxCollider>().isTrigger = true;  // the vehicle body
                player.transform().SetPosition(kAway);
                auto& rollerObject = s.CreateObject("Roller", &player);
                rollerObject.SetTag("CollectRoller");
                // With two colliders on the roller the zone has two contacts in one physics step,
                // and the station must still take a single piece.
                for (int i = 0; i < rollerColliders; ++i)
                    rollerObject.AddComponent<platform::BoxCollider>().isTrigger = true;
                roller = &rollerObject.AddComponent<RollerCollectManager>();
                // The largest load in these tests is 10 pieces, so the limit must not drop below
                // that.
                roller->maxCollect = 10;
                roller->scrapeFloors = floor;
                // pos and posParent are filled in pairs, one parent for each position. There are
                // five places for loads of up to 10 pieces, so loads larger than the list are
                // covered too.
                for (int i = 0; i < 5; ++i) {
                    roller->pos.push_back({static_cast<float>(i), 0, 0});
                    roller->posParent.emplace_back(&rollerObject);
                }

                auto& stackObject = s.CreateObject("Stack");
                stackObject.transform().SetPosition({0, 0, -30});
                stack = &stackObject.AddComponent<game::MoneySpawn>();
                auto& bill = s.CreateObject("Bill");
                // The bill is the pattern for the stack's money. It stays inactive, and the tests
                // count the entries in stack->moneys instead.
                bill.SetActive(false);
                bill.SetTemplate(true);
                stack->money = &bill;
                stack->spawnerName = "Test";
                stack->pos.push_back({0, 0, 0});
                stack->posParent.emplace_back(&stackObject);

                auto& station = s.CreateObject("Shredder");
                auto& zone = station.AddComponent<platform::BoxCollider>();
                zone.isTrigger = true;
                zone.size = glm::vec3(3.0f);
                shredder = &station.AddComponent<ShredderCollectManager>();
                shredder->inParent = &s.CreateObject("Intake", &station);
                shredder->moneySpawn = stack;
                // All three rolls start disabled, so an enabled one must have been switched on by
                // the station. The third is there to show that it is left alone.
                for (int i = 0; i < 3; ++i) {
                    auto& osc = s.CreateObject("Roll", &station).AddComponent<game::Oscillator>();
                    osc.SetEnabled(false);
                    shredder->oscillators.emplace_back(&osc);
                }
                shredder->puffFX = &s.CreateObject("Working", &station);
                shredder->puffFX->SetActive(false);
            },
            3);
        tw.Step();
        MovePlayer(kAway + glm::vec3(1, 0, 0));  // the vehicle has moved once: it is a moving collider
        // Two frames hold at least one physics step, so physics has seen the move before a test
        // brings the roller in.
        tw.Step(2);
    }
    // Puts the first `n` pieces into the load.
    void Load(int n) {
        // Call Build first with at least n pieces, since at() throws past the end. Collecting a
        // piece does not take it off the floor's list, so the indexes stay valid during the loop.
        for (int i = 0; i < n; ++i) roller->Collect(*floor->pieces().at(static_cast<size_t>(i)));
    }
    void MovePlayer(glm::vec3 to) {
        // Moves the parent, so the vehicle body and the roller go together. The zone notices the
        // new position at a later physics step, so a test must step the world before it checks the
        // result.
        roller->transform().parent()->SetPosition(to);
    }
    // Working and Idle each require all four signs to agree, so neither is the negation of the
    // other: a station with its effect on but its rolls off fails both.
    bool Working() const {
        return shredder->isWorking() && shredder->puffFX->activeSelf() && shredder->oscillators[0]->enabled() &&
               shredder->oscillators[1]->enabled();
    }
    bool Idle() const {
        return !shredder->isWorking() && !shredder->puffFX->activeSelf() && !shredder->oscillators[0]->enabled() &&
               !shredder->oscillators[1]->enabled();
    }
    // Runs one frame and reports how many physics steps it held.
    long long StepFrame() {
        // Frames and physics steps run at their own rates, so the number of steps in a frame is
        // measured rather than assumed.
        const long long before = tw.world().time().fixedStepCount;
        tw.Step();
        return tw.world().time().fixedStepCount - before;
    }

    // Each Build loads a new scene into this world and sets the pointers below again. They are
    // null before the first Build, and pointers from an earlier one must not be kept.
    GameTestWorld tw;
    game::ScrapeFloorsManager* floor = nullptr;
    RollerCollectManager* roller = nullptr;
    game::MoneySpawn* stack = nullptr;
    ShredderCollectManager* shredder = nullptr;
};

TEST_F(Shredder, OnePieceAPhysicsStepWhileTheRollerIsInside) {
    for (int colliders : {1, 2}) {
        // Clears what the first round saved, so both rounds start from the same state.
        tw.store().DeleteAll();
        Build(8, colliders);
        Load(8);
        MovePlayer(kInside);
        size_t left = 8;
        // The frame limit ends the loop even if no physics step ever comes to empty the load.
        for (int frame = 0; frame < 10 && left > 0; ++frame) {
            const long long steps = StepFrame();
            // With 8 pieces left, one step gives 7 and no step leaves 8. The comparison comes
            // first because the sizes are unsigned: 1 piece less 2 steps would wrap to a huge
            // number instead of 0.
            const size_t expected = left > static_cast<size_t>(steps) ? left - static_cast<size_t>(steps) : 0;
            ASSERT_EQ(roller->particleList.size(), expected) << colliders << " roller colliders, frame " << frame;
            EXPECT_EQ(stack->moneys.size(), 8 - expected) << "one bill a piece, at once";
            left = expected;
        }
        EXPECT_TRUE(Working()) << "the load emptied on this step; the next step sets idle";
        tw.Step(2);
        EXPECT_TRUE(Idle());
        EXPECT_FALSE(shredder->oscillators[2]->enabled()) << "only the first two oscillators are driven";
        EXPECT_EQ(floor->pieces().size(), 8u) << "nothing is counted before the pieces land";
        // Pieces leave the floor's list when they land, after their flight, so the last ones
        // handed over need this time.
        tw.StepSeconds(0.55);
        EXPECT_TRUE(floor->pieces().empty());
    }
}

TEST_F(Shredder, AnEmptyLoadLeavesTheStationIdleUntilAPieceArrives) {
    Build(2);
    MovePlayer(kInside);
    // The roller is already inside when the piece arrives, so the hand-over must come from its
    // staying in the zone and not just from entering it.
    tw.Step(3);
    EXPECT_TRUE(Idle());
    Load(1);
    tw.Step(2);  // at least one physics step
    EXPECT_TRUE(roller->particleList.empty());
    EXPECT_EQ(stack->moneys.size(), 1u);
}

TEST_F(Shredder, LeavingTheZoneSetsIdleAndStopsTheHandOver) {
    Build(10);
    Load(10);
    MovePlayer(kInside);
    tw.Step();
    ASSERT_TRUE(Working());
    MovePlayer(kAway);
    tw.Step();
    EXPECT_TRUE(Idle());
    // How many pieces went depends on the physics steps in the frame, so the count is read here
    // and compared with itself later.
    const size_t left = roller->particleList.size();
    EXPECT_GT(left, 0u);
    tw.Step(5);
    EXPECT_EQ(roller->particleList.size(), left);
}

TEST_F(Shredder, OtherObjectsInTheZoneChangeNothing) {
    Build(3);
    Load(3);
    // Only the vehicle body comes in: the roller object moves away from it.
    MovePlayer(kInside);
    // The player is at the origin, so this local offset puts the roller 20 units away while the
    // body stays in the zone.
    roller->transform().SetLocalPosition({0, 0, 20});
    tw.Step(3);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(roller->particleList.size(), 3u);
    // Free-send is already off here; switching it off again must not start the station.
    shredder->ToggleFreeSend(false);
    MovePlayer(kAway);
    tw.Step(2);
    EXPECT_TRUE(Idle());
}

TEST_F(Shredder, FreeSendPullsOnePieceAFrameFromAnywhere) {
    Build(5);
    shredder->ToggleFreeSend(true);
    tw.Step();
    EXPECT_TRUE(Idle()) << "an empty load idles every frame";
    Load(3);
    // The roller is still at kAway, so this piece goes without any contact with the zone: one
    // frame takes the load from 3 to 2.
    tw.Step();
    EXPECT_EQ(roller->particleList.size(), 2u);
    EXPECT_TRUE(Working());
    EXPECT_EQ(stack->moneys.size(), 1u);
    shredder->ToggleFreeSend(false);
    EXPECT_TRUE(Idle()) << "switching off goes idle at once";
    // With free-send off and the roller outside, neither way of handing over is open, so the load
    // stays at 2.
    tw.Step(3);
    EXPECT_EQ(roller->particleList.size(), 2u);
}

TEST_F(Shredder, SwitchingFreeSendOffInsideTheZoneIdlesUntilTheNextStep) {
    Build(10);
    Load(10);
    shredder->ToggleFreeSend(true);
    MovePlayer(kInside);
    tw.Step();
    ASSERT_TRUE(Working());
    shredder->ToggleFreeSend(false);
    EXPECT_TRUE(Idle());
    // The roller is still inside with pieces left, so the zone's next physics step sets the
    // station working again.
    tw.Step();
    EXPECT_TRUE(Working());
}

TEST(Belt, ScrollsTheSecondMaterialsOwnCopyOneCycleEverySpeedSeconds) {
    // The offset is seconds divided by speed, with whole cycles dropped, at 60 frames a second.
    // For example, 180 frames are 3 s, and 3 / 2 = 1.5 cycles leaves 0.5. A speed of 0 must leave
    // the belt still.
    const struct {
        float speed;
        int frames;
        float offset;
    } cases[] = {{2.0f, 60, 0.5f}, {2.0f, 90, 0.75f}, {2.0f, 180, 0.5f}, {0.5f, 15, 0.5f}, {0.0f, 60, 0.0f}};
    for (const auto& c : cases) {
        // A new world for each case starts the clock and the scroll from zero.
        GameTestWorld tw;
        auto shared = std::make_shared<platform::Material>();
        platform::MeshRenderer* renderer = nullptr;
        game::BeltAnimation* belt = nullptr;
        tw.LoadBuilt([&](platform::Scene& s) {
            auto& object = s.CreateObject("Belt");
            renderer = &object.AddComponent<platform::MeshRenderer>();
            renderer->SetSharedMaterial(0, std::make_shared<platform::Material>());
            // The test keeps its own pointer to the material in slot 1, so it can compare the
            // original with the copy that the belt scrolls.
            renderer->SetSharedMaterial(1, shared);
            belt = &object.AddComponent<game::BeltAnimation>();
            belt->speed = c.speed;
        });
        tw.Step(c.frames);
        EXPECT_NEAR(renderer->sharedMaterial(1).textureOffset.y, c.offset, 1e-4f) << c.speed << " " << c.frames;
        EXPECT_EQ(renderer->sharedMaterial(1).textureOffset.x, 0.0f);
        EXPECT_EQ(shared->textureOffset, glm::vec2(0.0f)) << "the shared belt material stays as it is";
        EXPECT_EQ(renderer->sharedMaterial(0).textureOffset, glm::vec2(0.0f));
        EXPECT_TRUE(renderer->hasOwnCopy(1));
    }
}

}  // namespace

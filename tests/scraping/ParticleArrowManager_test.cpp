#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "scraping/GPS.h"
#include "scraping/ParticleArrowManager.h"
#include "scraping/ParticleBeforeCollected.h"

using namespace platform;
using game::GPS;
using game::ParticleArrowManager;
using testing_support::GameTestWorld;

namespace {

class ArrowTest : public ::testing::Test {
protected:
    void SetUp() override {
        vehicle = &tw.Create("vehicle");
        manager = &vehicle->AddComponent<ParticleArrowManager>();
        arrowObject = &tw.Create("arrow", vehicle);
        manager->arrow = arrowObject;
    }
    // `count` pieces on a row along +x, the first at x = 10.
    std::vector<Ref<GameObject>> Pieces(int count) {
        std::vector<Ref<GameObject>> out;
        for (int i = 0; i < count; ++i) {
            GameObject& p = tw.Create("piece");
            p.SetTag("BrokeFloor");
            p.transform().SetPosition({10.0f + i, 0.0f, 0.0f});
            out.emplace_back(&p);
        }
        return out;
    }
    // `count` floor pieces, children of one floor in order, as a level has them.
    std::vector<Ref<GameObject>> FloorPieces(int count) {
        GameObject& floor = tw.Create("floor");
        std::vector<Ref<GameObject>> out;
        for (int i = 0; i < count; ++i) {
            GameObject& p = tw.Create("piece", &floor);
            p.SetTag("BrokeFloor");
            p.transform().SetPosition({10.0f + i, 0.0f, 0.0f});
            p.AddComponent<game::ParticleBeforeCollected>();
            out.emplace_back(&p);
        }
        return out;
    }
    glm::vec3 Facing() const { return arrowObject->transform().forward(); }

    GameTestWorld tw;
    GameObject* vehicle = nullptr;
    ParticleArrowManager* manager = nullptr;
    GameObject* arrowObject = nullptr;
};

TEST_F(ArrowTest, WindowOfOneToFortyNinePieces) {
    struct Case {
        int pieces;
        bool enable;
        bool shown;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{49, true, true}, Case{50, true, false},
                          Case{51, true, false}, Case{10, false, false}}) {
        GameTestWorld fresh;
        GameObject& v = fresh.Create("vehicle");
        ParticleArrowManager& m = v.AddComponent<ParticleArrowManager>();
        GameObject& a = fresh.Create("arrow", &v);
        m.arrow = &a;
        m.isEnable = c.enable;
        std::vector<Ref<GameObject>> pieces;
        for (int i = 0; i < c.pieces; ++i) pieces.emplace_back(&fresh.Create("piece"));
        m.CopyList(pieces);
        fresh.Step();
        EXPECT_EQ(a.activeSelf(), c.shown) << c.pieces << " pieces, isEnable " << c.enable;
    }
}

TEST_F(ArrowTest, FiftyHiddenThenFortyNineShownPointingAtTheNearest) {
    std::vector<Ref<GameObject>> pieces = Pieces(50);
    pieces[49]->transform().SetPosition({0.0f, 0.0f, -3.0f});  // the nearest, behind the vehicle
    manager->CopyList(pieces);
    tw.Step();
    EXPECT_FALSE(arrowObject->activeSelf());
    manager->DestroyFromList(*pieces[0]);
    tw.Step();
    EXPECT_TRUE(arrowObject->activeSelf());
    EXPECT_NEAR(Facing().z, -1.0f, 1e-5f);
}

TEST_F(ArrowTest, TiesGoToTheEarlierPieceAndHeightCountsInTheSearch) {
    std::vector<Ref<GameObject>> pieces = Pieces(3);
    pieces[0]->transform().SetPosition({0, 0, 5});
    pieces[1]->transform().SetPosition({5, 0, 0});   // same distance as [0], later in the list
    pieces[2]->transform().SetPosition({20, 0, 0});
    EXPECT_EQ(manager->GetClosestParticle(pieces), pieces[0].Get());
    pieces[2]->transform().SetPosition({0.5f, 8.0f, 0.0f});  // close on the ground, far above
    EXPECT_EQ(manager->GetClosestParticle(pieces), pieces[0].Get());
    pieces[2]->transform().SetPosition({0.0f, 4.9f, 0.0f});  // just nearer in 3D
    EXPECT_EQ(manager->GetClosestParticle(pieces), pieces[2].Get());
    EXPECT_EQ(manager->GetClosestParticle({}), nullptr);
}

TEST_F(ArrowTest, TurnsAboutTheVerticalAxisOnly) {
    std::vector<Ref<GameObject>> pieces = Pieces(1);
    pieces[0]->transform().SetPosition({3, 10, 3});  // up and to the right-front
    manager->CopyList(pieces);
    tw.Step();
    const glm::vec3 f = Facing();
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);
    EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(glm::length(vehicle->transform().up() - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
}

TEST_F(ArrowTest, ATargetStraightAboveKeepsTheLastFacing) {
    std::vector<Ref<GameObject>> pieces = Pieces(1);
    pieces[0]->transform().SetPosition({-4, 0, 0});
    manager->CopyList(pieces);
    tw.Step();
    EXPECT_NEAR(Facing().x, -1.0f, 1e-5f);
    pieces[0]->transform().SetPosition({0, 6, 0});  // straight above the vehicle
    tw.Step();
    EXPECT_NEAR(Facing().x, -1.0f, 1e-5f);
    EXPECT_TRUE(arrowObject->activeSelf());
}

TEST_F(ArrowTest, ListKeepsDuplicatesAndRemovesTheFirstOccurrence) {
    std::vector<Ref<GameObject>> pieces = Pieces(2);
    manager->CopyList(pieces);
    manager->CopyList({pieces[0]});
    ASSERT_EQ(manager->list().size(), 3u);
    manager->DestroyFromList(*pieces[0]);
    ASSERT_EQ(manager->list().size(), 2u);
    EXPECT_EQ(manager->list()[0], pieces[1]);
    EXPECT_EQ(manager->list()[1], pieces[0]);
    GameObject& stranger = tw.Create("stranger");
    manager->DestroyFromList(stranger);
    EXPECT_EQ(manager->list().size(), 2u);
}

// A level's list (its floor's pieces in order) finds a piece by its index; a list of anything else
// by the table. Both must keep the same list through every kind of removal.
TEST_F(ArrowTest, AFloorsListKeepsWhatAnyListKeeps) {
    std::vector<Ref<GameObject>> pieces = FloorPieces(10);
    std::vector<Ref<GameObject>> other = FloorPieces(4);  // another floor: the same indexes
    ParticleArrowManager& byTable = tw.Create("second vehicle").AddComponent<ParticleArrowManager>();
    manager->CopyList(pieces);
    byTable.CopyList({Ref<GameObject>(vehicle)});  // not a floor's list in order: the table from the start
    byTable.CopyList(pieces);
    byTable.DestroyFromList(*vehicle);
    ASSERT_EQ(manager->list(), byTable.list());
    struct Step {
        std::string what;
        std::function<void()> before;  // once, before both lists
        std::function<void(ParticleArrowManager&)> act;
    };
    auto remove = [&](std::vector<int> indexes) {
        return [&pieces, indexes](ParticleArrowManager& m) {
            for (int i : indexes) m.DestroyFromList(*pieces[size_t(i)]);
        };
    };
    const std::vector<Step> steps = {
        {"a piece", {}, remove({3})},
        {"the same piece again", {}, remove({3})},
        {"a piece moved to another parent", [&] { pieces[5]->transform().SetParent(&vehicle->transform()); }, remove({5})},
        {"a piece of another floor at a used index", {}, [&](ParticleArrowManager& m) { m.DestroyFromList(*other[1]); }},
        {"a piece of another floor at an emptied index", {}, [&](ParticleArrowManager& m) { m.DestroyFromList(*other[3]); }},
        {"an object that is no piece", {}, [&](ParticleArrowManager& m) { m.DestroyFromList(*vehicle); }},
        {"most pieces (the list packs)", {}, remove({0, 1, 2, 4})},
        {"a second copy of a piece, then that piece", {}, [&](ParticleArrowManager& m) {
             m.CopyList({pieces[7]});
             m.DestroyFromList(*pieces[7]);
         }},
        {"the last pieces", {}, remove({6, 8, 9, 7})},
    };
    for (const Step& step : steps) {
        if (step.before) step.before();
        step.act(*manager);
        step.act(byTable);
        EXPECT_EQ(manager->list(), byTable.list()) << "after " << step.what;
    }
    EXPECT_TRUE(manager->list().empty());
}

// A level's list in the game's own removals, packed on the way (the pieces kept still in order).
TEST_F(ArrowTest, AFloorsPiecesLeaveOneByOne) {
    std::vector<Ref<GameObject>> pieces = FloorPieces(6);
    manager->CopyList(pieces);
    for (int i : {5, 3, 4}) manager->DestroyFromList(*pieces[size_t(i)]);
    EXPECT_EQ(manager->list(), (std::vector<Ref<GameObject>>{pieces[0], pieces[1], pieces[2]}));
    manager->DestroyFromList(*pieces[2]);  // packs: 2 left of 6
    EXPECT_EQ(manager->list(), (std::vector<Ref<GameObject>>{pieces[0], pieces[1]}));
    manager->DestroyFromList(*pieces[0]);
    EXPECT_EQ(manager->list(), (std::vector<Ref<GameObject>>{pieces[1]}));
    manager->DestroyFromList(*pieces[1]);
    EXPECT_TRUE(manager->list().empty());
}

TEST_F(ArrowTest, FullLoadHidesItAndRoomBringsItBack) {
    manager->CopyList(Pieces(5));
    tw.Step();
    EXPECT_TRUE(arrowObject->activeSelf());
    manager->isEnable = false;
    tw.Step();
    EXPECT_FALSE(arrowObject->activeSelf());
    manager->isEnable = true;
    tw.Step();
    EXPECT_TRUE(arrowObject->activeSelf());
}

TEST(GPSTest, FacesItsTargetOnTheGround) {
    GameTestWorld tw;
    GameObject& target = tw.Create("shredder");
    target.transform().SetPosition({0, 3, -7});
    GameObject& self = tw.Create("sign");
    self.transform().SetPosition({0, 0, 0});
    GPS& gps = self.AddComponent<GPS>();
    gps.lookObject = &target;
    tw.Step();
    EXPECT_NEAR(self.transform().forward().z, -1.0f, 1e-5f);
    EXPECT_NEAR(self.transform().forward().y, 0.0f, 1e-5f);
}

}  // namespace

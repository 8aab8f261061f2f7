// Floor pieces, the floor-progress manager and the roller, built in code: the mark's key, the
// hardness rule, the bar, the full load and the capacity and power steps.

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "exchange/MoneySpawn.h"
#include "exchange/ShredderCollectManager.h"
#include "feedback/SoundPlay.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Text.h"
#include "progress/StoreKeys.h"
#include "scraping/ParticleBeforeCollected.h"
#include "scraping/RollerCollectManager.h"
#include "scraping/ScrapeFloorsManager.h"
#include "vehicle/PlayerMove.h"

using game::ParticleBeforeCollected;
using game::RollerCollectManager;
using game::ScrapeFloorsManager;
using testing_support::GameTestWorld;

namespace {

// Build makes a small level in code: a floor with pieces, a roller on the player, and a shredder
// with a money stack. The tests then mostly call the trigger handlers and ToExchange themselves
// instead of driving, and step time only where a jump, a slow-down or the sound limit has to pass.
// The pointers below belong to the built scene and are set again by every Build, so none may be
// kept across two calls. Saved values must be in the store before Build, because the components
// read them as the level starts.
class Floor : public ::testing::Test {
protected:
    // A level at scene index `sceneIndex` with `pieces` pieces (every `hardEvery`-th one hard).
    void Build(int sceneIndex, int pieces, int hardEvery = 1, int capacity = 10) {
        tw.LoadBuilt(
            [&](platform::Scene& s) {
                auto& ui = s.CreateObject("UI");
                auto& barObject = s.CreateObject("Bar", &ui);
                bar = &barObject.AddComponent<platform::FillBar>();
                label = &s.CreateObject("Label", &ui).AddComponent<platform::Text>();
                auto& floorObject = s.CreateObject("Floor");
                floor = &floorObject.AddComponent<ScrapeFloorsManager>();
                floor->bar = bar;
                floor->levelInfoText = label;
                for (int i = 0; i < pieces; ++i) {
                    auto& p = s.CreateObject("Piece", &floorObject);
                    p.SetTag("BrokeFloor");
                    p.transform().SetPosition({static_cast<float>(i), 0, 0});
                    p.AddComponent<platform::BoxCollider>().isTrigger = true;
                    // Index 0 is hard for every `hardEvery`: 1 makes all pieces hard, 2 every
                    // other one, and 1000 leaves only the first hard in these short rows.
                    p.AddComponent<ParticleBeforeCollected>().isHardSide = (i % hardEvery) == 0;
                }
                auto& player = s.CreateObject("Player");
                player.SetTag("Player");
                move = &player.AddComponent<game::PlayerMove>();
                auto& rollerObject = s.CreateObject("Roller", &player);
                rollerObject.SetTag("CollectRoller");
                rollerBox = &rollerObject.AddComponent<platform::BoxCollider>();
                rollerBox->isTrigger = true;
                roller = &rollerObject.AddComponent<RollerCollectManager>();
                roller->maxCollect = capacity;
                // The height of one layer of the load, by which the slots rise when a layer is
                // full.
                roller->addY = 0.3f;
                roller->scrapeFloors = floor;
                // Five slots make one layer, so the fifth pick-up wraps posIndex to 0 and lifts
                // the slots.
                for (int i = 0; i < 5; ++i) {
                    roller->pos.push_back({static_cast<float>(i), 0, 0});
                    roller->posParent.emplace_back(&rollerObject);
                }
                roller->maxArrow = &s.CreateObject("Full", &rollerObject);
                roller->maxArrow->SetActive(false);
                // All thirteen start hidden, so one that is active later was switched on by the
                // roller.
                for (int i = 0; i < 13; ++i) {
                    roller->powerObjects.emplace_back(&s.CreateObject("Power", &rollerObject));
                    roller->powerObjects.back()->SetActive(false);
                }
                roller->sound = &player.AddComponent<game::SoundPlay>();
                roller->sound->collectSound = "collect.wav";
                roller->sound->sendSound = "send.wav";
                auto& puff = s.CreateObject("Puff");
                puff.SetActive(false);
                // The puff is an inactive template that the roller copies. It carries the tag as
                // well, so tests should compare counts of tagged objects before and after.
                puff.SetTemplate(true);
                puff.SetTag("Puff");
                roller->puffFX = &puff;

                auto& station = s.CreateObject("Shredder");
                station.transform().SetPosition({0, 0, -10});
                shredder = &station.AddComponent<game::ShredderCollectManager>();
                shredder->inParent = &s.CreateObject("Intake", &station);
                auto& bill = s.CreateObject("Bill");
                bill.SetActive(false);
                bill.SetTemplate(true);
                stack = &station.AddComponent<game::MoneySpawn>();
                stack->money = &bill;
                stack->spawnerName = "Test";
                stack->pos.push_back({0, 0, 0});
                stack->posParent.emplace_back(&station);
                shredder->moneySpawn = stack;
            },
            sceneIndex);
        // One frame runs before the test looks, since pieces with a saved mark leave the floor
        // only in their first frame.
        tw.Step();
    }
    // The index is a place in the list of remaining pieces, not a sibling index: once a piece is
    // counted as destroyed, the same number can mean another piece. An index past the end throws.
    ParticleBeforeCollected& Piece(size_t i) { return *floor->pieces().at(i)->GetComponent<ParticleBeforeCollected>(); }
    platform::BoxCollider& Box(size_t i) { return *floor->pieces().at(i)->GetComponent<platform::BoxCollider>(); }

    GameTestWorld tw;
    platform::FillBar* bar = nullptr;
    platform::Text* label = nullptr;
    ScrapeFloorsManager* floor = nullptr;
    game::PlayerMove* move = nullptr;
    platform::BoxCollider* rollerBox = nullptr;
    RollerCollectManager* roller = nullptr;
    game::ShredderCollectManager* shredder = nullptr;
    game::MoneySpawn* stack = nullptr;
};

// For scene index 3 and sibling 45 the key is a space, then 3, 45 and 3. Saved games are read back
// by these exact strings, so a changed format would bring destroyed pieces back. The label shows
// the level number, one less than the scene index.
TEST_F(Floor, TheMarkKeyJoinsSceneIndexSiblingIndexAndSceneIndexWithoutSeparators) {
    Build(3, 46);
    EXPECT_EQ(Piece(45).markKey(), " 3453");
    EXPECT_EQ(Piece(15).markKey(), " 3153");
    EXPECT_EQ(label->text, "2");
}

// Up to level 13 a hard piece needs a power above the level number: at level 12, 13 is enough and
// 12 is not. From level 14 on the need stays at 13, as the cases for levels 14 and 20 show.
TEST_F(Floor, HardnessByPowerAndLevel) {
    const struct {
        int power, level;
        bool slowed;
    } cases[] = {
        {3, 2, false}, {2, 2, true}, {0, 1, true}, {2, 1, false}, {13, 12, false}, {12, 12, true},
        {13, 13, true}, {14, 13, false}, {13, 14, false}, {12, 14, true}, {13, 20, false},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty store, so that nothing saved by the case before leaks in.
        tw.store().DeleteAll();
        tw.store().Set(game::keys::kPower, c.power);
        // The scene index is the level plus one. Two pieces with every second one hard give a hard
        // piece 0 and a soft piece 1.
        Build(c.level + 1, 2, 2);
        EXPECT_EQ(Piece(0).lowPower(), c.slowed) << "power " << c.power << " level " << c.level;
        EXPECT_FALSE(Piece(1).lowPower()) << "a piece that is not hard is never too hard";
    }
}

TEST_F(Floor, APowerUpgradeReChecksEveryPiece) {
    tw.store().Set(game::keys::kPower, 2);
    Build(3, 3);  // level 2 needs power 3
    EXPECT_TRUE(Piece(0).lowPower());
    // Power goes from 2 to 3 and is saved at once. No frame is stepped before the checks, so the
    // pieces must be re-checked inside this call.
    roller->ChangePower();
    EXPECT_EQ(tw.store().Get(game::keys::kPower), 3);
    EXPECT_FALSE(Piece(0).lowPower());
    // The power objects count from 0: power 3 shows index 2 and leaves index 3 hidden.
    EXPECT_TRUE(roller->powerObjects[2]->activeSelf());
    EXPECT_FALSE(roller->powerObjects[3]->activeSelf());
}

TEST_F(Floor, AFullLoadNeitherSlowsNorCollects) {
    Build(3, 4, 1, 2);  // every piece hard and too hard; capacity 2
    tw.Step(10);
    for (size_t i = 0; i < 2; ++i) {
        // The piece hears the trigger before the roller. In the other order the second piece would
        // already find the load full and would not slow the vehicle.
        Piece(i).OnTriggerEnter(*rollerBox);
        roller->OnTriggerEnter(Box(i));
    }
    EXPECT_EQ(roller->particleList.size(), 2u);
    EXPECT_TRUE(roller->maxArrow->activeSelf());
    tw.StepSeconds(0.2);  // the slow-downs are over
    const float speed = move->mSpeed;
    Piece(2).OnTriggerEnter(*rollerBox);
    roller->OnTriggerEnter(Box(2));
    EXPECT_EQ(move->mSpeed, speed);
    EXPECT_EQ(roller->particleList.size(), 2u);
    // A pick-up disables the piece's collider, so an enabled one shows that the piece is still
    // lying on the floor.
    EXPECT_TRUE(Box(2).enabled());
}

TEST_F(Floor, ATooHardPieceWithRoomSlowsTheVehicleToAQuarter) {
    Build(3, 1);
    // Read before the trigger, so that the quarter is measured against the vehicle's own speed and
    // not a fixed number.
    const float speed = move->mSpeed;
    Piece(0).OnTriggerEnter(*rollerBox);
    EXPECT_FLOAT_EQ(move->mSpeed, speed * 0.25f);
}

TEST_F(Floor, EachDestroyedPieceFillsTheBarByItsShareAndSavesItsMark) {
    Build(3, 4);
    platform::GameObject& first = *floor->pieces()[0];
    // The key is taken first because DestroyCount removes the piece from the list, after which
    // Piece(0) would no longer be this one.
    const std::string key = Piece(0).markKey();
    floor->DestroyCount(first);
    floor->DestroyCount(first);  // counted once only
    // One of the four starting pieces is a quarter. Counting the second call too would give 0.5.
    EXPECT_FLOAT_EQ(bar->fill(), 0.25f);
    EXPECT_EQ(tw.store().GetString(key), "Destroy");
    EXPECT_EQ(floor->pieces().size(), 3u);
}

// Marks for siblings 1 to 3 of 12 leave 9 pieces, and the bar starts at 3/12 = 0.25: pieces
// destroyed in an earlier session count both in the total and as done.
TEST_F(Floor, MarkedPiecesLeaveInTheirFirstFrame) {
    tw.store().Set(game::keys::DestroyedPieceKey(3, 1), "Destroy");
    tw.store().Set(game::keys::DestroyedPieceKey(3, 2), "Destroy");
    tw.store().Set(game::keys::DestroyedPieceKey(3, 3), "Destroy");
    Build(3, 12);
    EXPECT_EQ(floor->pieces().size(), 9u);
    EXPECT_FLOAT_EQ(bar->fill(), 0.25f);
}

// The step depends on the saved capacity level, not on the capacity: 50 without a key, 25 at
// levels 1 and 2, 20 from level 3 on. A first upgrade from 10 therefore gives 60, which is also
// saved.
TEST_F(Floor, CapacityStepsFollowTheSavedCapacityLevel) {
    const struct {
        int level;  // 0: no key
        int step;
    } cases[] = {{0, 50}, {1, 25}, {2, 25}, {3, 20}, {7, 20}};
    for (const auto& c : cases) {
        tw.store().DeleteAll();
        if (c.level) tw.store().Set(game::keys::kLevelCapacity, c.level);
        Build(3, 1, 1, 10);
        roller->ChangeMaxCollect();
        EXPECT_EQ(roller->maxCollect, 10 + c.step) << c.level;
        EXPECT_EQ(tw.store().Get(game::keys::kMaxCollect), 10 + c.step);
    }
    // The check holds below 1500 and fails at 1500 itself.
    roller->maxCollect = 1499;
    EXPECT_TRUE(roller->CheckMaxCollect());
    roller->maxCollect = 1500;
    EXPECT_FALSE(roller->CheckMaxCollect());
}

TEST_F(Floor, APickedUpPieceJumpsIntoItsSlotUnderItsSlotParent) {
    Build(3, 3, 1000, 10);
    platform::GameObject& piece = *floor->pieces()[0];
    // An odd rotation and scale are set so that the reset to none and to 1 on landing can be seen.
    piece.transform().SetRotation(glm::quat(glm::vec3(0.3f, 0.2f, 0.1f)));
    piece.transform().SetLocalScale({0.5f, 0.1f, 0.5f});
    const glm::vec3 at = piece.transform().position();
    const size_t objectsBefore = tw.scene().FindGameObjectsWithTag("Puff").size();
    // Parent, collider, slot index, puff and sound all change within this call; only the move into
    // the slot takes time.
    roller->OnTriggerEnter(Box(0));
    EXPECT_FALSE(Box(0).enabled());
    ASSERT_EQ(roller->particleList.size(), 1u);
    EXPECT_EQ(&piece.transform().parent()->gameObject(), roller->posParent[0].Get());
    EXPECT_EQ(piece.transform().position(), at) << "parented keeping its world position";
    // posIndex names the slot for the next piece, so after one pick-up it is 1.
    EXPECT_EQ(roller->posIndex, 1);
    ASSERT_EQ(tw.scene().FindGameObjectsWithTag("Puff").size(), objectsBefore + 1);
    ASSERT_EQ(tw.audio().plays.size(), 1u);
    EXPECT_EQ(tw.audio().plays[0].clip, "collect.wav");
    // Long enough for the jump to end; only then do position, scale and rotation match the slot.
    tw.StepSeconds(0.55);
    EXPECT_EQ(piece.transform().localPosition(), roller->pos[0]);
    EXPECT_EQ(piece.transform().localScale(), glm::vec3(1.0f));
    EXPECT_NEAR(glm::length(glm::eulerAngles(piece.transform().localRotation())), 0.0f, 1e-5f);
    EXPECT_EQ(floor->pieces().size(), 3u) << "a piece in the load still counts as on the floor";
}

// With five slots and a layer height of 0.3, six pieces fill one layer and start the next: index
// 1, height 0.3. Handing one over goes back to index 0 at the same height. With five loaded the
// index has already wrapped to 0, so a hand-over must step back to slot 4 and also lower the slots
// to 0.
TEST_F(Floor, TheLoadRisesAndFallsLayerByLayer) {
    const struct {
        int loaded;
        int indexAfterPickUps;
        float heightAfterPickUps;
        int indexAfterHandOver;
        float heightAfterHandOver;
    } cases[] = {{4, 4, 0.0f, 3, 0.0f}, {5, 0, 0.3f, 4, 0.0f}, {6, 1, 0.3f, 0, 0.3f}, {10, 0, 0.6f, 4, 0.3f}};
    for (const auto& c : cases) {
        tw.store().DeleteAll();
        // A capacity of 20 is above the largest load of 10, so no pick-up is refused for a full
        // load.
        Build(3, 12, 1000, 20);
        for (int i = 0; i < c.loaded; ++i) roller->OnTriggerEnter(Box(static_cast<size_t>(i)));
        EXPECT_EQ(roller->posIndex, c.indexAfterPickUps) << c.loaded;
        // The first and last slots are compared because all slots must rise together, not just the
        // one in use.
        EXPECT_FLOAT_EQ(roller->pos[0].y, c.heightAfterPickUps) << c.loaded;
        EXPECT_FLOAT_EQ(roller->pos[4].y, c.heightAfterPickUps) << c.loaded;
        roller->ToExchange(*shredder);
        EXPECT_EQ(roller->posIndex, c.indexAfterHandOver) << c.loaded;
        EXPECT_FLOAT_EQ(roller->pos[2].y, c.heightAfterHandOver) << c.loaded;
    }
}

TEST_F(Floor, AHandOverClearsTheFullLoadSpawnsABillAtOnceAndCountsOnLanding) {
    Build(3, 4, 1000, 2);
    roller->OnTriggerEnter(Box(0));
    roller->OnTriggerEnter(Box(1));
    ASSERT_TRUE(roller->maxArrow->activeSelf());
    // The load is handed over from its end, so this is the piece that the next ToExchange sends.
    // The reference is kept because that call takes it off the list.
    platform::GameObject& last = *roller->particleList.back();
    tw.StepSeconds(0.15);  // past the sounds' shared rate limit
    tw.audio().plays.clear();
    roller->ToExchange(*shredder);
    EXPECT_EQ(roller->particleList.size(), 1u);
    EXPECT_FALSE(roller->maxArrow->activeSelf());
    // The bill is there as soon as the piece leaves the load, while the bar waits for the landing.
    EXPECT_EQ(stack->moneys.size(), 1u);
    EXPECT_EQ(&last.transform().parent()->gameObject(), shredder->inParent.Get());
    ASSERT_EQ(tw.audio().plays.size(), 1u);
    EXPECT_EQ(tw.audio().plays[0].clip, "send.wav");
    // The jump is still under way after 0.45 s and is over by 0.55 s; the two steps bracket the
    // landing, where the piece is counted and leaves the floor's list.
    tw.StepSeconds(0.45);
    EXPECT_FLOAT_EQ(bar->fill(), 0.0f) << "not counted before the jump ends";
    EXPECT_EQ(last.transform().parent()->gameObject().name(), "Intake");
    tw.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(bar->fill(), 0.25f);
    EXPECT_EQ(floor->pieces().size(), 3u);

    roller->ToExchange(*shredder);
    // Of the two calls only the first finds a piece, so there are two bills and two sounds in all,
    // not three.
    roller->ToExchange(*shredder);  // the load is empty now: nothing happens
    EXPECT_EQ(stack->moneys.size(), 2u);
    EXPECT_EQ(tw.audio().plays.size(), 2u);
}

TEST_F(Floor, AMisconfiguredLoadLeavesThePieceOnTheFloor) {
    Build(3, 2, 1000);
    // Without slots there is no place to put a piece, though the load has room.
    roller->pos.clear();
    const size_t linesBefore = tw.log().lines().size();
    roller->OnTriggerEnter(Box(0));
    roller->OnTriggerEnter(Box(1));
    EXPECT_TRUE(roller->particleList.empty());
    EXPECT_TRUE(Box(0).enabled()) << "the piece can still be picked up once the load is fixed";
    // Two refused pick-ups add a single line: the problem is logged once, not for each piece
    // touched.
    EXPECT_EQ(tw.log().lines().size(), linesBefore + 1);
}

}  // namespace

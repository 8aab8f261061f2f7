// Money stacks: spawning into layers, the saved count, overflow above 320, the level-end
// pay-in and the pickup by the vehicle.

#include <gtest/gtest.h>

#include <algorithm>

#include "GameTestWorld.h"
#include "exchange/MoneySpawn.h"
#include "exchange/PlayerMoneyManager.h"
#include "feedback/SoundPlay.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Text.h"
#include "progress/MoneyBankManager.h"
#include "progress/StoreKeys.h"

using game::MoneySpawn;
using testing_support::GameTestWorld;

namespace {

// Build may be called several times in one test; each call loads a new scene and resets the
// pointers, while the store and the log of tw carry over.
class Stack : public ::testing::Test {
protected:
    // Makes a row of slots along x at height 0, with a layer height of 0.2. The player gets no
    // collider and the stack no trigger, so bills are not picked up unless a test adds both or
    // calls GetMoney.
    void Build(int slotsPerLayer = 10) {
        tw.LoadBuilt([&](platform::Scene& s) {
            auto& bankObject = s.CreateObject("Bank");
            bank = &bankObject.AddComponent<game::MoneyBankManager>();
            bank->moneyText = &bankObject.AddComponent<platform::Text>();
            auto& bill = s.CreateObject("Bill");
            // The bill is only a pattern to copy from, so it stays hidden; the spawned copies are
            // active.
            bill.SetActive(false);
            bill.SetTemplate(true);
            auto& stackObject = s.CreateObject("Stack");
            stack = &stackObject.AddComponent<MoneySpawn>();
            stack->money = &bill;
            stack->yPos = 0.2f;
            stack->spawnerName = "Left";
            for (int i = 0; i < slotsPerLayer; ++i) {
                stack->pos.push_back({static_cast<float>(i), 0, 0});
                // Needs one entry for each slot: a posParent shorter than pos is refused when
                // bills are spawned.
                stack->posParent.emplace_back(&stackObject);
            }
            stack->moneyFX = &s.CreateObject("FX", &stackObject).AddComponent<platform::ParticleEffect>();
            auto& player = s.CreateObject("Player");
            player.SetTag("Player");
            receiver = &player.AddComponent<game::PlayerMoneyManager>();
            receiver->moneyParents = &s.CreateObject("Money Point", &player);
            receiver->sound = &player.AddComponent<game::SoundPlay>();
            receiver->sound->collectSound = "collect.wav";
        });
        // The saved count is turned into bills during this first frame, so a test must write the
        // store before calling Build.
        tw.Step();
    }
    int Banked() const { return bank->money; }

    GameTestWorld tw;
    game::MoneyBankManager* bank = nullptr;
    MoneySpawn* stack = nullptr;
    game::PlayerMoneyManager* receiver = nullptr;
};

// 25 bills fill two layers of 10 and put 5 in the third. The slots rise by 0.2 when a layer is
// full, giving 2 * 0.2 = 0.4. The last bill is the fifth of its layer, hence x = 4, and posIndex
// points at the next free slot.
TEST_F(Stack, ASavedCountIsRebuiltInLayers) {
    tw.store().SetInt("LeftMoneySpawner", 25);
    Build(10);
    ASSERT_EQ(stack->moneys.size(), 25u);
    EXPECT_EQ(stack->posIndex, 5);
    EXPECT_FLOAT_EQ(stack->pos[0].y, 0.4f);
    const auto& last = stack->moneys.back()->transform().localPosition();
    EXPECT_EQ(last, glm::vec3(4, 0.4f, 0));
    EXPECT_TRUE(stack->moneys.back()->activeSelf());
}

TEST_F(Stack, NothingSavedOrASavedZeroSpawnsNothing) {
    const struct {
        const char* name;
        bool saved;
        int count;
    } cases[] = {{"no key", false, 0}, {"zero", true, 0}, {"negative", true, -4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tw.store().DeleteAll();
        if (c.saved) tw.store().SetInt("LeftMoneySpawner", c.count);
        Build();
        EXPECT_TRUE(stack->moneys.empty());
        EXPECT_EQ(stack->posIndex, 0);
        // The default of -1 tells a missing key from a saved 0: the first frame has written the
        // real count.
        EXPECT_EQ(tw.store().GetInt("LeftMoneySpawner", -1), 0);
    }
}

// A damaged count far beyond what a stack can hold is ignored with one warning (spawning it would
// hang the game and pay the surplus in), and is replaced by the real count.
TEST_F(Stack, ASavedCountOutOfRangeIsIgnoredWithOneWarning) {
    // The limit itself is still accepted: of 10,000 bills the stack keeps 320 and pays 9,680 into
    // the bank. One more than that is refused, as is a negative count. Zero is valid and brings no
    // warning.
    const struct {
        int saved;
        size_t spawned;
    } cases[] = {{100'000'000, 0}, {MoneySpawn::kMaxSavedBills + 1, 0}, {MoneySpawn::kMaxSavedBills, 10'000}, {-3, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        tw.store().DeleteAll();
        tw.store().SetInt("LeftMoneySpawner", c.saved);
        // The log carries over from case to case, so only the lines added by this Build are
        // counted.
        const size_t before = tw.log().lines().size();
        Build();
        EXPECT_EQ(tw.log().lines().size(), before + (c.spawned || c.saved == 0 ? 0 : 1));
        if (!c.spawned && c.saved != 0) {
            EXPECT_TRUE(tw.log().Contains("the saved \"LeftMoneySpawner\" = " + std::to_string(c.saved) + " is out of range"));
        }
        EXPECT_EQ(stack->moneys.size(), std::min<size_t>(c.spawned, MoneySpawn::kMaxBills));
        EXPECT_EQ(Banked(), static_cast<int>(c.spawned > MoneySpawn::kMaxBills ? c.spawned - MoneySpawn::kMaxBills : 0));
    }
}

// A stack whose slots cannot hold a bill says which field is wrong, once, and spawns nothing.
TEST_F(Stack, BadSlotDataLogsOneErrorNamingTheFieldAndSpawnsNothing) {
    // The fields are spoiled after Build, so the first frame still sees good data and the error
    // can come only from SpawnMoney. With 10 slots the valid posIndex values are 0 to 9.
    const struct {
        const char* field;
        void (*spoil)(MoneySpawn&);
    } cases[] = {
        {"pos is empty", [](MoneySpawn& m) { m.pos.clear(); }},
        {"posIndex 10 is outside pos", [](MoneySpawn& m) { m.posIndex = 10; }},
        {"posIndex -1 is outside pos", [](MoneySpawn& m) { m.posIndex = -1; }},
        {"posParent is shorter than pos (9 of 10 entries)", [](MoneySpawn& m) { m.posParent.pop_back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Build();
        const size_t before = tw.log().lines().size();
        c.spoil(*stack);
        stack->SpawnMoney(2);
        // The second call fails in the same way but must not log again.
        stack->SpawnMoney(2);
        tw.Step();
        EXPECT_TRUE(stack->moneys.empty());
        const auto lines = tw.log().lines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back().level, platform::LogLevel::Error);
        EXPECT_NE(lines.back().text.find("MoneySpawn on \"Stack\" in scene \"test\""), std::string::npos);
        EXPECT_NE(lines.back().text.find(c.field), std::string::npos) << lines.back().text;
    }
}

// A named stack puts its name in front, as in LeftMoneySpawner. Stacks left without a name
// therefore share one key.
TEST(StackKey, AnEmptySpawnerNameGivesTheBareSuffix) {
    EXPECT_EQ(game::keys::MoneyStackKey("").name, "MoneySpawner");
}

// Only the vehicle (tagged "Player") empties a stack it stands on.
TEST_F(Stack, OnlyAPlayerTaggedColliderOnTheStackTakesTheBills) {
    const struct {
        const char* tag;
        size_t billsLeft;
    } cases[] = {{"Player", 0}, {"CollectRoller", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        tw.store().DeleteAll();
        Build();
        // The trigger and the capsule added below overlap because neither object is moved from
        // where it was created.
        stack->gameObject().AddComponent<platform::BoxCollider>().isTrigger = true;
        platform::GameObject& player = receiver->gameObject();
        player.SetTag(c.tag);
        player.AddComponent<platform::CharacterMover>();  // the vehicle's capsule
        stack->SpawnMoney(4);
        tw.Step(2);
        EXPECT_EQ(stack->moneys.size(), c.billsLeft);
        EXPECT_EQ(Banked(), static_cast<int>(4 - c.billsLeft));
    }
}

TEST_F(Stack, TheCountIsSavedEveryFrameFromTheFirstOn) {
    Build();
    // With -1 as the default, a 0 here proves that an empty stack is saved too.
    EXPECT_EQ(tw.store().Get(game::keys::MoneyStackKey("Left"), -1), 0);
    stack->SpawnMoney(3);
    tw.Step();
    EXPECT_EQ(tw.store().GetInt("LeftMoneySpawner"), 3);
}

// Spawning itself does not enforce the limit, so 318 + 5 = 323 bills exist until the next frame
// pays 3 of them in, playing the effect once for each.
TEST_F(Stack, FiveBillsOnto318PayThreeInAndLeave320) {
    Build();
    stack->SpawnMoney(318);
    stack->SpawnMoney(5);
    EXPECT_EQ(stack->moneys.size(), 323u);
    tw.Step();
    EXPECT_EQ(stack->moneys.size(), 320u);
    EXPECT_EQ(Banked(), 3);
    EXPECT_EQ(stack->moneyFX->playCount(), 3);
    tw.Step();
    EXPECT_EQ(tw.store().GetInt("LeftMoneySpawner"), 320);
}

// The overflow takes 10 of the 330 bills and the level end the other 320, so no bill is lost or
// paid twice.
TEST_F(Stack, LevelEndPaysEverythingInWithinOneFrameAfterTheOverflow) {
    Build();
    stack->SpawnMoney(330);
    stack->isLastMoney = true;
    tw.Step();
    EXPECT_TRUE(stack->moneys.empty());
    EXPECT_EQ(Banked(), 330);
    EXPECT_EQ(stack->posIndex, 0);
    // The slots rose layer by layer and came down again; repeated float steps need not cancel
    // exactly, hence the tolerance.
    EXPECT_NEAR(stack->pos[0].y, 0.0f, 1e-5f);
}

// The money is banked and the stack emptied at the call itself, before the bills have finished
// flying to the vehicle. The count of plays shows one sound for the whole pickup, not one for each
// bill.
TEST_F(Stack, PickupTakesEveryBillAtOnceWithOneSound) {
    Build();
    tw.Step(10);  // let the sound rate limit pass
    stack->SpawnMoney(3);
    receiver->GetMoney(*stack);
    EXPECT_TRUE(stack->moneys.empty());
    EXPECT_EQ(Banked(), 3);
    EXPECT_EQ(stack->posIndex, 0);
    EXPECT_EQ(tw.audio().plays.size(), 1u);
    tw.StepSeconds(0.8);  // the bills land on the vehicle and vanish
    // The bills travel as children of the money point, so none may be left there after landing.
    EXPECT_EQ(receiver->moneyParents->transform().childCount(), 0);
}

}  // namespace

// The money bank: the short money form, loading and saving the balance, the count-up and the
// icon burst.

#include <gtest/gtest.h>

#include <climits>

#include "GameTestWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/AddMoneyAnimation.h"
#include "progress/MoneyBankManager.h"
#include "progress/StoreKeys.h"

using game::AddMoneyAnimation;
using game::MoneyBankManager;
using testing_support::GameTestWorld;

namespace {

// The short form cuts the third decimal off and does not round: 1999 gives 1.99K, and 999999 gives
// 999.99K where rounding would give 1000.00K. From 1000000 on, the plain digits come back.
TEST(FormatMoney, ShortFormForFourToSixDigits) {
    const struct {
        std::uint64_t amount;
        const char* text;
    } cases[] = {
        {0, "0"},           {999, "999"},         {1000, "1.00K"},      {1234, "1.23K"},
        {1999, "1.99K"},    {9999, "9.99K"},      {12345, "12.34K"},    {123456, "123.45K"},
        {999999, "999.99K"}, {1000000, "1000000"}, {1234567, "1234567"},
    };
    for (const auto& c : cases) EXPECT_EQ(MoneyBankManager::FormatMoney(c.amount), c.text) << c.amount;
}

class Bank : public ::testing::Test {
protected:
    // Builds a scene with a counter text, a pool of icons and the bank, wired together before the
    // first frame runs. The closing step lets the bank take up its balance and show it, so a test
    // that needs a saved balance must put it in the store before this call.
    void Build(int startMoneys, int icons = 3) {
        tw.LoadBuilt([&](platform::Scene& s) {
            auto& counter = s.CreateObject("Counter");
            text = &counter.AddComponent<platform::Text>();
            auto& animObject = s.CreateObject("Icons");
            anim = &animObject.AddComponent<AddMoneyAnimation>();
            anim->moneyDestination = &counter.transform();
            for (int i = 0; i < icons; ++i)
                anim->moneyImages.emplace_back(&s.CreateObject("Icon", &animObject).AddComponent<platform::Image>());
            bank = &s.CreateObject("Bank").AddComponent<MoneyBankManager>();
            bank->startMoneys = startMoneys;
            bank->moneyText = text;
        });
        tw.Step();
    }

    // The world owns the objects; the raw pointers below are null until Build and point into the
    // scene it built last.
    GameTestWorld tw;
    platform::Text* text = nullptr;
    AddMoneyAnimation* anim = nullptr;
    MoneyBankManager* bank = nullptr;
};

TEST_F(Bank, FreshInstallShowsStartMoneysAndWritesNothing) {
    Build(1500);
    EXPECT_EQ(bank->money, 1500);
    // 1500 comes from startMoneys because nothing is saved; showing it must not create a saved
    // entry.
    EXPECT_EQ(text->text, "1.50K");
    EXPECT_FALSE(tw.store().HasKey(game::keys::kMoney));
}

TEST_F(Bank, SavedBalanceWinsAndEveryChangeIsSavedAndShown) {
    tw.store().Set(game::keys::kMoney, 999);
    Build(50);
    EXPECT_EQ(text->text, "999");
    bank->AddMoney(1);
    EXPECT_EQ(text->text, "1.00K");
    EXPECT_EQ(tw.store().Get(game::keys::kMoney), 1000);
    EXPECT_TRUE(bank->CheckMoney(1000));
    EXPECT_FALSE(bank->CheckMoney(1001));
    bank->Pay(400);
    EXPECT_EQ(tw.store().Get(game::keys::kMoney), 600);
    EXPECT_EQ(text->text, "600");
}

TEST_F(Bank, BalanceSaturatesInsteadOfWrappingRound) {
    tw.store().Set(game::keys::kMoney, INT_MAX - 1);
    Build(0);
    // INT_MAX - 1 + 200 does not fit an int, so the sum has to be limited before it is stored,
    // both in the field and in the saved value.
    bank->AddMoney(200);
    EXPECT_EQ(bank->money, INT_MAX);
    EXPECT_EQ(tw.store().Get(game::keys::kMoney), INT_MAX);
}

TEST_F(Bank, AnimatedAddSavesAtOnceAndCountsUpOverHalfASecond) {
    tw.store().Set(game::keys::kMoney, 999990);
    Build(0);
    bank->AddMoneyAnimated(20, {540, 960});
    // The full sum, 999990 + 20, is saved before the first frame of the count-up, so quitting
    // halfway loses no money. Only the text lags behind, and it still shows the old balance here.
    EXPECT_EQ(tw.store().Get(game::keys::kMoney), 1000010);
    EXPECT_EQ(text->text, "999.99K");
    tw.StepSeconds(0.25);
    EXPECT_NE(text->text, "1000010");
    // 0.55 s have now passed, beyond the half second of the count-up, so the text must show the
    // exact target.
    tw.StepSeconds(0.3);
    EXPECT_EQ(text->text, "1000010");
}

// Balances this close to INT_MAX are where interpolation in float goes wrong: just below 2^31
// neighbouring floats lie 128 apart, so a rounded value could fall below the start or pass the int
// range. Each frame must stay between INT_MAX - 1000 and INT_MAX - 400.
TEST_F(Bank, ACountUpNearTheTopNeverShowsLessThanTheOldBalance) {
    tw.store().Set(game::keys::kMoney, INT_MAX - 1000);
    Build(0);
    bank->AddMoneyAnimated(600, {0, 0});
    for (int frame = 0; frame < 40; ++frame) {
        tw.Step();
        // Amounts of seven digits and more are shown without the K form, so the text parses as a
        // whole number. The wider type keeps a value beyond the int range visible to the checks.
        const long long shown = std::stoll(text->text);
        EXPECT_GE(shown, INT_MAX - 1000LL) << "frame " << frame;
        EXPECT_LE(shown, INT_MAX - 400LL) << "frame " << frame;
    }
    EXPECT_EQ(text->text, std::to_string(INT_MAX - 400));
}

// A change during a count-up shows at once, but the count-up goes on and ends on its own target.
TEST_F(Bank, OverlappingChangesLeaveTheLastEndingCountUpsTarget) {
    const struct {
        const char* name;
        bool secondCountUp;  // else a bill (+1) lands while the count-up runs
        const char* endText;
    } cases[] = {
        {"bill during count-up", false, "150"},   // the count-up's 150, not the saved 151
        {"second count-up", true, "250"},         // the later count-up's full balance
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives each Build, so the balance is put back to 50 for every case.
        tw.store().Set(game::keys::kMoney, 50);
        Build(0);
        bank->AddMoneyAnimated(100, {0, 0});
        tw.StepSeconds(0.2);
        if (c.secondCountUp) {
            // The balance goes 50, 150, 250. The first count-up ends 0.5 s after its start and
            // this one 0.2 s later, so its target is the last text written.
            bank->AddMoneyAnimated(100, {0, 0});
        } else {
            bank->AddMoney(1);
            EXPECT_EQ(text->text, "151");
        }
        tw.StepSeconds(1.0);
        EXPECT_EQ(text->text, c.endText);
        EXPECT_EQ(tw.store().Get(game::keys::kMoney), bank->money);
    }
}

// With launches at 0.1 s and 0.2 s and a flight of 0.5 s, the icons land at 0.6 s and 0.7 s. The
// counter moves at 0.11 s, between the launches, so the first icon keeps the old target and the
// second takes the new one.
TEST_F(Bank, EachIconFliesFromTheOriginToWhereTheCounterWasAtItsLaunch) {
    Build(0, 2);
    platform::Transform& counter = text->transform();
    counter.SetPosition({900, 1800, 0});
    anim->Animate({100, 200});
    tw.StepSeconds(0.11);
    platform::Transform& first = anim->moneyImages[0]->transform();
    counter.SetPosition({500, 1000, 0});  // the counter moves before the second launch
    tw.StepSeconds(0.7);
    EXPECT_EQ(first.position(), glm::vec3(900, 1800, 0));
    EXPECT_EQ(anim->moneyImages[1]->transform().position(), glm::vec3(500, 1000, 0));
}

TEST_F(Bank, IconsLeaveATenthOfASecondApartAndReturnToThePool) {
    Build(0, 3);
    EXPECT_EQ(anim->poolCount(), 3u);
    for (const auto& icon : anim->moneyImages) EXPECT_FALSE(icon->gameObject().activeSelf());
    anim->Animate({100, 200});
    // Launches fall at 0.1, 0.2 and 0.3 s. At 0.11 s one icon has left the pool, and at 0.31 s all
    // three have.
    tw.StepSeconds(0.11);
    EXPECT_EQ(anim->poolCount(), 2u);
    EXPECT_TRUE(anim->moneyImages[0]->gameObject().activeSelf());
    tw.StepSeconds(0.2);
    EXPECT_EQ(anim->poolCount(), 0u);
    tw.StepSeconds(0.6);  // the last one lands 0.3 + 0.5 s after the call
    EXPECT_EQ(anim->poolCount(), 3u);
    for (const auto& icon : anim->moneyImages) EXPECT_FALSE(icon->gameObject().activeSelf());
}

TEST_F(Bank, ABurstThatFindsThePoolEmptySkipsThatIcon) {
    Build(0, 2);
    anim->Animate({0, 0});
    tw.StepSeconds(0.15);
    anim->Animate({0, 0});  // launches at +0.1 and +0.2 s, while the first burst's icons fly
    // The second burst tries to launch at 0.25 s and 0.35 s on the test's clock, but the two icons
    // left at 0.1 s and 0.2 s and are away until 0.6 s and 0.7 s. Both launches are skipped, not
    // queued for later.
    tw.StepSeconds(0.3);
    EXPECT_EQ(anim->poolCount(), 0u);
    tw.StepSeconds(1.0);
    EXPECT_EQ(anim->poolCount(), 2u);  // every icon back once, none duplicated
}

}  // namespace

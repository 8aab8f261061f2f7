// The money bonus: the two offer windows of the interstitial countdown, the sink, sway and
// shrink of the button, and the reward paid from the button into the bank.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "AdTestWorld.h"
#include "ads/AdsManager.h"
#include "publisher/RemoteConfigValues.h"
#include "bonuses/MoneyBonus.h"
#include "platform/world/World.h"
#include "platform/scenes/SceneFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/AddMoneyAnimation.h"
#include "progress/MoneyBankManager.h"
#include "progress/StoreKeys.h"
#include "publisher/AdvertisementManager.h"

using game::MoneyBonus;
using platform::AdFormat;
using testing_support::AdTestWorld;

namespace {

TEST(MoneyBonusWindows, BothWindowsAreOpenAtBothEnds) {
    const struct {
        double t;
        bool offered;
    } cases[] = {
        {14.9, false}, {15.0, false}, {15.01, true}, {22.0, true}, {29.99, true}, {30.0, false},
        {45.0, false}, {60.0, false}, {60.01, true}, {74.99, true}, {75.0, false}, {90.0, false},
        {0.0, false},  {-3.0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(MoneyBonus::InWindow(c.t), c.offered) << "t = " << c.t;
}

// A level past the grace level with a rewarded ad loaded, a bank, and the bonus button
// (anchored at (0, 600), scale 1) withdrawn.
class MoneyBonusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ads.StartAndInitialize();
        ads.sdk().CompleteLoad(AdFormat::Rewarded);
        ads.Step();
    }

    void Build(std::vector<int> amounts, double timer) {
        ads.adapter().SetInterstitialTimer(timer);
        ads.tw().LoadBuilt(
            [&](platform::Scene& s) {
                s.CreateObject("Ads").AddComponent<game::AdsManager>();
                auto& counter = s.CreateObject("Counter");
                auto& bankObject = s.CreateObject("Bank");
                bank = &bankObject.AddComponent<game::MoneyBankManager>();
                bank->moneyText = &counter.AddComponent<platform::Text>();
                auto& icons = s.CreateObject("Icons").AddComponent<game::AddMoneyAnimation>();
                icons.moneyDestination = &counter.transform();
                icon = &s.CreateObject("Icon", &icons.gameObject()).AddComponent<platform::Image>();
                icons.moneyImages.emplace_back(icon);
                auto& buttonObject = s.CreateObject("Bonus Button");
                rect = &buttonObject.UseTransform<platform::RectTransform>();
                rect->SetAnchoredPosition({0.0f, 600.0f});
                bonus = &s.CreateObject("Money Bonus").AddComponent<MoneyBonus>();
                bonus->button = &buttonObject;
                bonus->bonusList = std::move(amounts);
            },
            2, "level");
        ads.Step();
    }

    // Presses the button and watches the ad to the reward (or closes it early).
    void PressAndWatch(bool toTheReward = true) {
        bonus->RewardMoney();
        if (toTheReward) ads.sdk().Reward();
        ads.sdk().Close(AdFormat::Rewarded);
        ads.Step();
    }

    bool ButtonShown() const { return bonus->button->activeSelf(); }
    int SavedMoney() { return ads.tw().store().Get(game::keys::kMoney); }

    AdTestWorld ads;
    game::MoneyBankManager* bank = nullptr;
    platform::RectTransform* rect = nullptr;
    platform::Image* icon = nullptr;
    MoneyBonus* bonus = nullptr;
};

TEST_F(MoneyBonusTest, OutsideTheWindowsTheButtonIsWithdrawn) {
    Build({100}, 45.0);
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(bonus->isOffered());
}

TEST_F(MoneyBonusTest, ButtonComesOutAsTheCountdownEntersAWindowAndSinksSwayingForThirtySeconds) {
    Build({100}, 75.05);  // enters the window on the frames after the countdown passes 75
    EXPECT_FALSE(ButtonShown());
    ads.tw().StepSeconds(0.1);
    ASSERT_TRUE(ButtonShown());
    EXPECT_TRUE(bonus->isOffered());
    ads.tw().StepSeconds(15.0);
    EXPECT_LT(rect->anchoredPosition().y, 600.0f);
    EXPECT_GT(rect->anchoredPosition().y, MoneyBonus::kBottomY);
    EXPECT_LE(std::abs(rect->anchoredPosition().x), MoneyBonus::kSwayHalfWidth);
    EXPECT_NE(rect->anchoredPosition().x, 0.0f);
    // The countdown leaves the window (t near 60) but an open offer stays out to its end.
    ads.tw().StepSeconds(15.0);
    EXPECT_TRUE(ButtonShown());
    EXPECT_NEAR(rect->anchoredPosition().y, MoneyBonus::kBottomY, 1.0f);
    ads.tw().StepSeconds(0.5);
    EXPECT_LT(rect->localScale().x, 1.0f);  // shrinking
    // The shrink ends: withdrawn, scale restored; t is near 44, outside both windows.
    ads.tw().StepSeconds(0.6);
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(bonus->isOffered());
    EXPECT_EQ(rect->localScale(), glm::vec3(1.0f));
    // It comes out again as t passes 30, where the last appearance ended.
    const glm::vec2 endedAt = rect->anchoredPosition();
    ads.tw().StepSeconds(ads.adapter().InterstitialTimer() - 29.9);
    EXPECT_TRUE(ButtonShown());
    EXPECT_NEAR(rect->anchoredPosition().y, endedAt.y, 1.0f);
}

// Below the grace level no rewarded ad can show, so the coin never comes out, window or not.
TEST_F(MoneyBonusTest, BelowTheGraceLevelTheButtonNeverComesOut) {
    game::RemoteConfigValues::int_grace_level = 3;  // the level is scene 2
    Build({100}, 20.0);
    ads.tw().StepSeconds(2.0);
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(bonus->isOffered());
}

TEST_F(MoneyBonusTest, RewardPaysTheOnlyAmountFromTheButtonAndWithdrawsIt) {
    Build({250}, 20.0);
    ASSERT_TRUE(ButtonShown());
    ads.tw().StepSeconds(2.0);
    const glm::vec2 anchored = rect->anchoredPosition();
    const glm::vec3 from = rect->position();
    PressAndWatch();
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(bonus->isOffered());
    EXPECT_EQ(bank->money, 250);
    EXPECT_EQ(SavedMoney(), 250);
    EXPECT_EQ(rect->anchoredPosition(), anchored);  // its tweens stopped where they were
    // The icon leaves from the button's place (0.1 s later), towards the counter at the origin.
    while (!icon->gameObject().activeSelf()) ads.Step();
    const glm::vec3 at = icon->transform().position();
    EXPECT_NEAR(at.x, from.x, 0.1f * std::abs(from.x) + 1.0f);
    EXPECT_NEAR(at.y, from.y, 0.1f * std::abs(from.y) + 1.0f);
    ads.tw().StepSeconds(1.0);
    EXPECT_EQ(bank->moneyText->text, "250");
}

TEST_F(MoneyBonusTest, EveryAmountOfTheListIsDrawn) {
    Build({1, 10, 100}, 20.0);
    std::set<int> paid;
    int before = 0;
    for (int i = 0; i < 30; ++i) {
        // Back into the first window with a fresh ad each time.
        ads.adapter().SetInterstitialTimer(20.0);
        ads.sdk().CompleteLoad(AdFormat::Rewarded);
        ads.Step(2);
        ASSERT_TRUE(ButtonShown());
        PressAndWatch();
        paid.insert(bank->money - before);
        before = bank->money;
    }
    EXPECT_EQ(paid, (std::set<int>{1, 10, 100}));
}

TEST_F(MoneyBonusTest, AdClosedEarlyOrNotReadyPaysNothingAndTheButtonGoesOn) {
    Build({100}, 20.0);
    PressAndWatch(false);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(bank->money, 0);
    bonus->RewardMoney();  // no rewarded ad loaded now: nothing is shown
    ads.Step();
    EXPECT_EQ(ads.sdk().showCount(AdFormat::Rewarded), 1u);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(bank->money, 0);
    const float y = rect->anchoredPosition().y;
    ads.tw().StepSeconds(1.0);
    EXPECT_LT(rect->anchoredPosition().y, y);  // still sinking
}

TEST_F(MoneyBonusTest, RewardWhileShrinkingHidesTheButtonWithItsReducedScale) {
    Build({100}, 20.0);
    ads.tw().StepSeconds(30.5);
    ASSERT_TRUE(ButtonShown());
    const float shrunk = rect->localScale().x;
    ASSERT_GT(shrunk, 0.0f);
    ASSERT_LT(shrunk, 1.0f);
    PressAndWatch();
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(bank->money, 100);
    ads.tw().StepSeconds(2.0);
    EXPECT_NEAR(rect->localScale().x, shrunk, 0.02f);  // only a finished shrink restores it
}

// Bad bonus data is refused when the scene loads, naming the file, the object and the field.
TEST(MoneyBonusScene, EmptyListOrAButtonWithoutRectIsRefusedAtLoad) {
    const struct {
        const char* button;
        const char* list;
        const char* error;
    } cases[] = {
        {R"({"ref": "b"})", "[]", R"(bonusList": needs at least one amount)"},
        {R"({"ref": "plain"})", "[5]", R"(button": must be a UI element with a rect transform)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        AdTestWorld ads;
        const std::string text = std::string(R"({"objects": [
 {"id": "b", "name": "Button", "rect": {}}, {"id": "plain", "name": "Plain"},
 {"id": "m", "name": "Money Bonus", "components": [{"type": "MoneyBonus", "fields": {"button": )") +
                                 c.button + R"(, "bonusList": )" + c.list + "}}]}]}";
        std::string error;
        ads.world().RequestScene(
            2, "level", [&](platform::Scene& s) { BuildScene(platform::ParseSceneText(text, "level.json"), s); },
            [&](const std::exception& e) { error = e.what(); });
        ads.Step();
        EXPECT_EQ(error, std::string(R"(level.json: object "m" (Money Bonus), MoneyBonus field ")") + c.error);
    }
}

}  // namespace

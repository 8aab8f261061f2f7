// The bonus offers on a real level scene, with the scripted ad SDK: the timed speed bonus (the
// vehicle covers more ground per second until the countdown ends), the timed free-send bonus (the
// load is shredded from across the level) and the money bonus, all taken by tapping the screen.

#include <gtest/gtest.h>

#include "AdTestWorld.h"
#include "bonuses/MoneyBonus.h"
#include "bonuses/PlayAreaChecker.h"
#include "bonuses/RewardedBonusController.h"
#include "bonuses/RewardedConfirmation.h"
#include "exchange/MoneySpawn.h"
#include "exchange/ShredderCollectManager.h"
#include "platform/world/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progress/MoneyBankManager.h"
#include "publisher/RemoteConfigValues.h"
#include "scraping/RollerCollectManager.h"
#include "vehicle/PlayerMove.h"

using game::RewardedBonusController;
using platform::AdFormat;
using testing_support::AdTestWorld;

namespace {

constexpr int kSecondLevel = 3;  // the first level past the default grace level

class BonusScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ads.StartAndInitialize();
        game::RemoteConfigValues::int_grace_level = 3;
        ads.sdk().CompleteLoad(AdFormat::Rewarded);
        ads.world().scenes().LoadSceneNow(kSecondLevel);
        ads.tw().StepSeconds(1.0);  // the vehicle is down, inside the play area; the buttons are in
    }

    platform::Scene& S() { return ads.world().scene(); }
    platform::GameObject& Player() { return *S().FindWithTag("Player"); }
    game::PlayerMove& Move() { return *Player().GetComponent<game::PlayerMove>(); }
    RewardedBonusController& Bonus(const std::string& name) {
        for (RewardedBonusController* b : S().FindObjectsOfType<RewardedBonusController>())
            if (b->gameObject().name() == name) return *b;
        throw std::runtime_error("no bonus " + name);
    }
    game::RewardedConfirmation& Confirmation() { return *S().FindObjectOfType<game::RewardedConfirmation>(); }
    // The screen point of a UI element's centre.
    glm::vec2 At(const platform::GameObject& o) { return platform::RectOf(o)->screenRect().center(); }

    void Tap(glm::vec2 at) {
        ads.tw().input().Hold(at);
        ads.Step();
        ads.tw().input().Release();
        ads.Step();
    }
    // Taps the bonus button, waits for the panel, taps "WATCH AD" and watches the ad to the reward.
    void TakeBonus(RewardedBonusController& bonus) {
        Tap(At(*bonus.enabledHolder));
        ads.tw().StepSeconds(0.6);
        Tap(At(Confirmation().confirmationButton->gameObject()));
        ads.sdk().Reward();
        ads.sdk().Close(AdFormat::Rewarded);
        ads.Step();
        ads.sdk().CompleteLoad(AdFormat::Rewarded);
        ads.tw().StepSeconds(game::RewardedConfirmation::kPopSeconds);  // the panel shrinks away; till then it takes every tap
    }
    // Ground covered in `seconds` with a finger on the floating joystick, dragged right or left.
    float Drive(float direction, double seconds) {
        ads.tw().input().Hold({540.0f, 500.0f});  // on the joystick, off the buttons
        ads.Step();
        const glm::vec3 from = Player().transform().position();
        ads.tw().input().Hold({540.0f + 400.0f * direction, 500.0f});
        ads.tw().StepSeconds(seconds);
        ads.tw().input().Release();
        const float covered = glm::distance(Player().transform().position(), from);
        ads.Step();
        return covered;
    }

    // Moves the vehicle over the ground from `from` to `to` (x, z) at 5 units a second.
    void DriveOver(glm::vec2 from, glm::vec2 to) {
        platform::Transform& t = Player().transform();
        const float y = t.position().y;
        const glm::vec3 end(to.x, y, to.y);
        t.SetPosition({from.x, y, from.y});
        constexpr float kStep = 5.0f / 60.0f;
        while (glm::distance(t.position(), end) > kStep) {
            t.SetPosition(t.position() + glm::normalize(end - t.position()) * kStep);
            ads.Step();
        }
    }

    AdTestWorld ads;
};

TEST_F(BonusScenario, SpeedBonusMakesTheVehicleCoverMoreGroundUntilTheCountdownEnds) {
    RewardedBonusController& speed = Bonus("Speed Bonus");
    ASSERT_TRUE(S().FindObjectOfType<game::PlayAreaChecker>()->IsPlayerInside());
    const float normal = Drive(1.0f, 1.0);
    TakeBonus(speed);
    ASSERT_TRUE(speed.isRunning());
    EXPECT_FALSE(Confirmation().panel->gameObject().activeSelf() && Confirmation().pointerClickImage->enabled());
    const float fast = Drive(-1.0f, 1.0);
    EXPECT_NEAR(fast / normal, 1.7f, 0.05f);
    ads.tw().StepSeconds(speed.bonusDuration);
    EXPECT_FALSE(speed.isRunning());
    EXPECT_NEAR(Drive(1.0f, 1.0) / normal, 1.0f, 0.02f);
}

// The free send pulls the load into the shredder from across the level: each piece the roller
// picks up far from the station leaves the load at once and becomes a bill on its stack.
TEST_F(BonusScenario, FreeSendShredsTheLoadFromAcrossTheLevel) {
    RewardedBonusController& send = Bonus("Free Send Bonus");
    game::RollerCollectManager& roller = *S().FindObjectOfType<game::RollerCollectManager>();
    game::MoneySpawn& stack = *S().FindObjectOfType<game::MoneySpawn>();
    const glm::vec3 shredder = S().FindObjectOfType<game::ShredderCollectManager>()->transform().position();
    // Without the bonus the load builds up.
    DriveOver({-4.0f, 3.1f}, {4.0f, 3.1f});
    const size_t loaded = roller.particleList.size();
    ASSERT_GE(loaded, 5u);
    EXPECT_EQ(stack.moneys.size(), 0u);
    TakeBonus(send);
    ASSERT_TRUE(send.isRunning());
    ads.tw().StepSeconds(0.5);
    EXPECT_EQ(roller.particleList.size(), 0u);
    EXPECT_EQ(stack.moneys.size(), loaded);
    // Far from the station (more than 15 units) the load stays empty while the bills pile up.
    DriveOver({4.0f, 14.0f}, {-4.0f, 14.0f});
    EXPECT_GT(glm::distance(Player().transform().position(), shredder), 15.0f);
    EXPECT_LE(roller.particleList.size(), 1u);
    EXPECT_GT(stack.moneys.size(), loaded + 5);
    // When the countdown ends the load builds up again.
    ads.tw().StepSeconds(send.bonusDuration);
    EXPECT_FALSE(send.isRunning());
    const size_t bills = stack.moneys.size();
    DriveOver({4.0f, 16.0f}, {-4.0f, 16.0f});
    EXPECT_GE(roller.particleList.size(), 5u);
    EXPECT_EQ(stack.moneys.size(), bills);
}

// The money bonus drifts down while the countdown to the next interstitial is in a window;
// tapped and watched, it pays one amount of its list into the bank.
TEST_F(BonusScenario, MoneyBonusTappedPaysIntoTheBank) {
    game::MoneyBonus& bonus = *S().FindObjectOfType<game::MoneyBonus>();
    game::MoneyBankManager& bank = *S().FindObjectOfType<game::MoneyBankManager>();
    ads.adapter().SetInterstitialTimer(25.0);
    ads.tw().StepSeconds(2.0);
    ASSERT_TRUE(bonus.isOffered());
    const int before = bank.money;
    Tap(At(*bonus.button));
    ads.sdk().Reward();
    ads.sdk().Close(AdFormat::Rewarded);
    ads.Step();
    EXPECT_FALSE(bonus.isOffered());
    const int paid = bank.money - before;
    EXPECT_TRUE(paid == 100 || paid == 150 || paid == 200 || paid == 300) << paid;
}

}  // namespace

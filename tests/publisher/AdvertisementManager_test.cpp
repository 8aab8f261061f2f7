/*
 * Exercises the static front of the ad system: the interstitial countdown and its flag, the choice
 * of network for readiness queries, user id generation, and behaviour without an adapter. Each
 * test but one builds an AdTestWorld, whose adapter drives the countdown as frames run, and then
 * asks AdvertisementManager through its static calls. The timer, the flag and the registered
 * handlers are static and so shared by the whole process; the test without a world therefore
 * resets them itself.
 */
#include <gtest/gtest.h>

#include <set>

#include "AdTestWorld.h"
#include "platform/world/World.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/RemoteConfigValues.h"

using game::AdvertisementManager;
using game::RemoteConfigValues;
using platform::AdFormat;
using testing_support::AdTestSettings;
using testing_support::AdTestWorld;

namespace {

TEST(AdvertisementManagerTest, CountdownAt10MsWithA20MsFrameLeavesTheFlagFalseUntilTheNextFrame) {
    AdTestWorld ads;
    ads.Step();
    // The frame starts with 0.01 s left, so it subtracts its 0.02 s and leaves the flag false. The
    // next frame finds -0.01, turns the flag true and subtracts nothing more.
    ads.adapter().SetInterstitialTimer(0.01);
    ads.world().Frame(0.02f);
    EXPECT_NEAR(AdvertisementManager::InterstitialTimer(), -0.01, 1e-6);
    EXPECT_FALSE(AdvertisementManager::IsCanShowInterstital());
    ads.world().Frame(0.02f);
    EXPECT_TRUE(AdvertisementManager::IsCanShowInterstital());
    EXPECT_NEAR(AdvertisementManager::InterstitialTimer(), -0.01, 1e-6);  // never clamped
}

// A timer of 0 is not enough by itself: the flag is worked out during a frame, so it stays false
// until the first step.
TEST(AdvertisementManagerTest, FlagIsFalseAtStartAndTrueOnceTheZeroTimerIsSeen) {
    AdTestWorld ads;
    EXPECT_FALSE(AdvertisementManager::IsCanShowInterstital());
    EXPECT_EQ(AdvertisementManager::InterstitialTimer(), 0.0);
    ads.Step();
    EXPECT_TRUE(AdvertisementManager::IsCanShowInterstital());
}

TEST(AdvertisementManagerTest, RemoteValuesSetTheTimerToTheGraceTimeWhateverItHeld) {
    AdTestWorld ads;
    ads.Step();
    // A running countdown is overwritten, neither added to nor compared with the grace time.
    ads.adapter().SetInterstitialTimer(3.0);
    RemoteConfigValues::int_grace_time = 12.5;
    RemoteConfigValues::RaiseOnRemoteConfigValuesReceived();
    EXPECT_EQ(AdvertisementManager::InterstitialTimer(), 12.5);
    EXPECT_EQ(RemoteConfigValues::subscriberCount(), 0u);  // raised once: the list is emptied
    // The subscription was used up by the first raise, so a new value no longer reaches the timer.
    RemoteConfigValues::int_grace_time = 99.0;
    RemoteConfigValues::RaiseOnRemoteConfigValuesReceived();
    EXPECT_EQ(AdvertisementManager::InterstitialTimer(), 12.5);
}

// The second network's switch takes precedence: when it is on, its answer is final and a ready SDK
// does not count. With only the other switch on, the SDK decides, and with both off the answer is
// false without asking the second network.
TEST(AdvertisementManagerTest, ReadinessFollowsTheSwitchesAndTheSecondNetworkWinsWhenBothAreOn) {
    struct Case {
        bool second, applovin;
        bool secondAnswers, sdkAnswers;
        bool expected;
        bool asksSecond;
    };
    const Case cases[] = {
        {true, true, false, true, false, true},   // both on: only the second network is asked
        {true, true, true, false, true, true},
        {false, true, true, true, true, false},
        {false, true, true, false, false, false},
        {true, false, true, false, true, true},
        {false, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.second << c.applovin << c.secondAnswers << c.sdkAnswers);
        game::BrindleSDKSettings s = AdTestSettings();
        s.SecondNetwork = c.second;
        s.Applovin = c.applovin;
        AdTestWorld ads(s);
        ads.Step();
        // Both formats get the same answers, so one expected value serves for both queries.
        ads.second().interstitialReady = ads.second().rewardedAvailable = c.secondAnswers;
        ads.sdk().SetReady(AdFormat::Interstitial, c.sdkAnswers);
        ads.sdk().SetReady(AdFormat::Rewarded, c.sdkAnswers);
        // The units of the settings record are asked, whatever the adapter has loaded.
        if (c.sdkAnswers) {
            ads.sdk().LoadInterstitial("int-unit");
            ads.sdk().LoadRewardedAd("rv-unit");
        }
        EXPECT_EQ(AdvertisementManager::IsInterstitialdAdReady(), c.expected);
        EXPECT_EQ(AdvertisementManager::IsRewardedAdReady(), c.expected);
        // The query counters show which side was asked, which the answer alone cannot tell when
        // both sides agree.
        EXPECT_EQ(ads.second().interstitialQueries > 0, c.asksSecond);
        EXPECT_EQ(ads.second().rewardedQueries > 0, c.asksSecond);
    }
}

// 50 calls on one adapter must give 50 different ids; the set would shrink on a repeat.
TEST(AdvertisementManagerTest, GenerateUserIDGives64DecimalDigitsAndAFreshTextEachCall) {
    AdTestWorld ads;
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string id = ads.adapter().GenerateUserID();
        ASSERT_EQ(id.size(), 64u);
        EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(AdvertisementManagerTest, WithoutARegisteredAdapterRequestsDoNothing) {
    // Clears handlers and flags that an earlier test in the same process could have left behind.
    game::AdvertisementManager::ResetStaticState();
    bool ran = false;
    AdvertisementManager::ShowInterstitial([&] { ran = true; }, [&] { ran = true; }, [&] { ran = true; });
    AdvertisementManager::ShowRewardedAd([&] { ran = true; }, {}, [&] { ran = true; }, {});
    AdvertisementManager::ShowBanner();
    // Not even the failed action runs: it is the handler that calls it, and there is no handler.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(AdvertisementManager::IsBannerActive());
    EXPECT_FALSE(AdvertisementManager::IsInterstitialdAdReady());
}

}  // namespace

namespace {

// The static settings outlive the adapter, so readiness cannot rely on the switches alone. Without
// its own check for a living adapter it would go on querying SDK objects that belong to the
// adapter's world.
TEST(AdvertisementManagerTest, OnceTheLastAdapterIsGoneReadinessNoLongerAsksItsWorldsSdks) {
    AdTestWorld ads;
    ads.Step();
    ads.sdk().SetReady(AdFormat::Interstitial, true);
    ads.sdk().LoadInterstitial("int-unit");
    EXPECT_TRUE(AdvertisementManager::IsInterstitialdAdReady());
    ads.world().persistentScene().Destroy(ads.adapter().gameObject());
    ads.Step();
    EXPECT_TRUE(AdvertisementManager::settings().Applovin);  // the switches stay as they were
    EXPECT_FALSE(AdvertisementManager::IsInterstitialdAdReady());
}

}  // namespace

/*
 * Drives AdsManager against a simulated ad SDK and checks what reaches that SDK, when reward
 * callbacks run, and how the banner and the interstitial timer behave around full-screen ads. Most
 * tests build a ReadyAds, load a level scene by index, ask for an ad, fire the SDK's events by
 * hand and step the world before checking the result. The remote config values are static and
 * shared by all of this, so a test has to set the ones it relies on.
 */
#include <gtest/gtest.h>

#include "AdTestWorld.h"
#include "ads/AdsManager.h"
#include "platform/world/World.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/RemoteConfigValues.h"

using game::AdsManager;
using game::AdvertisementManager;
using game::RemoteConfigValues;
using platform::AdFormat;
using testing_support::AdTestWorld;

namespace {

// An adapter with both formats loaded and the timer run out.
struct ReadyAds {
    AdTestWorld ads;
    explicit ReadyAds(std::int64_t graceLevel) {
        ads.StartAndInitialize();
        // Static values, not members of this world. Writing all three here means a test depends on
        // its own grace level and on cooldowns of 45 s and 20 s, whatever an earlier test left
        // behind.
        RemoteConfigValues::int_grace_level = graceLevel;
        RemoteConfigValues::cooldown_between_INTs = 45.0;
        RemoteConfigValues::cooldown_after_RVs = 20.0;
        ads.sdk().CompleteLoad(AdFormat::Rewarded);
        ads.Step();
    }
};

TEST(AdsManagerTest, GraceLevelDecidesWhetherTheSceneShowsAnything) {
    struct Case {
        std::int64_t grace;
        int index;
        bool inGrace;
    };
    // A scene is in grace when its index is below the grace level: 2 < 3 is in grace, while 3 < 3
    // and 2 < 2 are not. Level 0 puts no scene in grace.
    for (const Case c : {Case{3, 2, true}, Case{3, 3, false}, Case{0, 2, false}, Case{2, 2, false}}) {
        SCOPED_TRACE(testing::Message() << "grace " << c.grace << " index " << c.index);
        ReadyAds r(c.grace);
        AdsManager& ads = r.ads.LoadLevelWithAdsManager(c.index);
        EXPECT_EQ(ads.InGrace(), c.inGrace);
        EXPECT_EQ(r.ads.sdk().bannerVisible(), !c.inGrace);
        int rewards = 0;
        ads.ShowRewardAd([&] { ++rewards; });
        EXPECT_EQ(r.ads.sdk().showCount(AdFormat::Rewarded), c.inGrace ? 0u : 1u);
        // Fired in the grace case too, where no ad was shown: the events must then pay nothing.
        r.ads.sdk().Reward();
        r.ads.sdk().Close(AdFormat::Rewarded);
        r.ads.Step();
        EXPECT_EQ(rewards, c.inGrace ? 0 : 1);
        // An interstitial loaded and the timer run out: requested only outside grace.
        AdvertisementManager& adapter = r.ads.adapter();
        // Outside grace the rewarded ad's close has just put the timer back to its 20 s cooldown.
        // Without this reset the interstitial would be held back by the timer and the check below
        // would say nothing about grace.
        adapter.SetInterstitialTimer(0.0);
        r.ads.Load(AdFormat::Interstitial);
        r.ads.Step(2);
        EXPECT_EQ(r.ads.sdk().showCount(AdFormat::Interstitial), c.inGrace ? 0u : 1u);
    }
}

TEST(AdsManagerTest, RewardedAdWatchedToTheRewardCallsBackOnceAroundABannerHiddenDuringTheAd) {
    ReadyAds r(0);
    AdsManager& ads = r.ads.LoadLevelWithAdsManager(2);
    int rewards = 0;
    ads.ShowRewardAd([&] { ++rewards; });
    EXPECT_EQ(rewards, 0);  // never before returning
    EXPECT_FALSE(r.ads.sdk().bannerVisible());
    r.ads.sdk().Reward();
    r.ads.Step();
    EXPECT_EQ(rewards, 1);  // at the reward, before the close
    EXPECT_FALSE(r.ads.sdk().bannerVisible());
    r.ads.sdk().Close(AdFormat::Rewarded);
    r.ads.sdk().Reward();  // a repeated reward event pays nothing more
    r.ads.Step();
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(r.ads.sdk().bannerVisible());
    // The close restarts the interstitial timer at cooldown_after_RVs, 20 s. The tolerance leaves
    // room for the countdown of a frame.
    EXPECT_NEAR(ads.GetInterstitialAdTime(), 20.0, 0.02);
}

TEST(AdsManagerTest, RewardedAdClosedEarlyGivesNoCallbackAndTheNextRequestDropsIt) {
    ReadyAds r(0);
    AdsManager& ads = r.ads.LoadLevelWithAdsManager(2);
    int first = 0, second = 0;
    ads.ShowRewardAd([&] { ++first; });
    // Closed with no reward event first, which is what makes this an ad abandoned early. The
    // banner still returns and the 20 s cooldown still starts.
    r.ads.sdk().Close(AdFormat::Rewarded);
    r.ads.Step();
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(r.ads.sdk().bannerVisible());
    EXPECT_NEAR(ads.GetInterstitialAdTime(), 20.0, 0.02);
    r.ads.Load(AdFormat::Rewarded);
    ads.ShowRewardAd([&] { ++second; });
    // This reward belongs to the second request. If the first callback were still waiting, it
    // would be paid here for an ad that was not watched to its reward.
    r.ads.sdk().Reward();
    r.ads.Step();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(AdsManagerTest, NoRewardedAdReadyChangesNothing) {
    AdTestWorld a;
    a.StartAndInitialize();
    AdsManager& ads = a.LoadLevelWithAdsManager(2);
    // Comparing the length of the whole SDK call list catches any extra call, such as hiding the
    // banner for an ad that never comes, and not just a show.
    const std::size_t calls = a.sdk().calls().size();
    int rewards = 0;
    ads.ShowRewardAd([&] { ++rewards; });
    EXPECT_EQ(a.sdk().calls().size(), calls);
    EXPECT_EQ(rewards, 0);
}

TEST(AdsManagerTest, EmptyCallbackShowsTheAdAndRewardsNothing) {
    ReadyAds r(0);
    AdsManager& ads = r.ads.LoadLevelWithAdsManager(2);
    // With no callback to run, the reward event must still pass without harm and the banner must
    // come back after the close.
    ads.ShowRewardAd({});
    EXPECT_EQ(r.ads.sdk().showCount(AdFormat::Rewarded), 1u);
    r.ads.sdk().Reward();
    r.ads.sdk().Close(AdFormat::Rewarded);
    r.ads.Step();
    EXPECT_TRUE(r.ads.sdk().bannerVisible());
}

TEST(AdsManagerTest, InterstitialIsRequestedEveryFrameAndShowsOnTheFirstFrameTheTimerHasRunOut) {
    ReadyAds r(0);
    r.ads.adapter().SetInterstitialTimer(0.1);
    AdsManager& ads = r.ads.LoadLevelWithAdsManager(2);
    r.ads.Load(AdFormat::Interstitial);
    // Drops what loading the level and the ad has logged, so the count below covers the three
    // refused frames alone: 3 frames with 2 lines each make 6.
    r.ads.log().Clear();
    r.ads.Step(3);  // the timer still runs: refused requests, two log lines each
    EXPECT_EQ(r.ads.sdk().showCount(AdFormat::Interstitial), 0u);
    EXPECT_EQ(r.ads.texts().size(), 6u);
    // Takes the countdown past its 0.1 s. The test asks for nothing itself: the show comes from
    // the manager's own request in a frame.
    r.ads.tw().StepSeconds(0.2);
    EXPECT_EQ(r.ads.sdk().showCount(AdFormat::Interstitial), 1u);
    EXPECT_FALSE(r.ads.sdk().bannerVisible());
    int finished = 0;
    r.ads.sdk().Close(AdFormat::Interstitial);
    r.ads.Step();
    EXPECT_TRUE(r.ads.sdk().bannerVisible());
    // An interstitial's close restarts the timer at cooldown_between_INTs, 45 s, not at the 20 s
    // used after a rewarded ad.
    EXPECT_NEAR(ads.GetInterstitialAdTime(), 45.0, 0.05);
    EXPECT_EQ(finished, 0);
}

// The interstitial countdown runs out while a rewarded ad is on screen: the per-frame requests
// never reach the SDK, and once the rewarded ad closes the interstitial waits cooldown_after_RVs.
TEST(AdsManagerTest, NoInterstitialWhileARewardedAdIsOnScreenAndTheRewardedCooldownAfterIt) {
    ReadyAds r(0);
    r.ads.adapter().SetInterstitialTimer(0.1);
    AdsManager& ads = r.ads.LoadLevelWithAdsManager(2);
    r.ads.Load(AdFormat::Interstitial);
    ads.ShowRewardAd({});
    ASSERT_EQ(r.ads.sdk().showCount(AdFormat::Rewarded), 1u);
    r.ads.tw().StepSeconds(0.5);
    // Shows that the timer is no longer the obstacle: 0.5 s have passed on a 0.1 s countdown. What
    // holds the interstitial back from here is the rewarded ad on screen.
    ASSERT_TRUE(AdvertisementManager::IsCanShowInterstital());
    EXPECT_EQ(r.ads.sdk().showCount(AdFormat::Interstitial), 0u);
    r.ads.sdk().Close(AdFormat::Rewarded);
    r.ads.Step();
    EXPECT_EQ(r.ads.sdk().showCount(AdFormat::Interstitial), 0u);
    EXPECT_NEAR(ads.GetInterstitialAdTime(), 20.0, 0.02);
    // Steps to just short of the 20 s cooldown, then over it: 19.9 + 0.2 = 20.1. The pair of
    // checks pins the show to the end of the cooldown.
    r.ads.tw().StepSeconds(19.9);
    EXPECT_EQ(r.ads.sdk().showCount(AdFormat::Interstitial), 0u);
    r.ads.tw().StepSeconds(0.2);
    EXPECT_EQ(r.ads.sdk().showCount(AdFormat::Interstitial), 1u);
    // ... and no rewarded ad on top of the interstitial.
    r.ads.Load(AdFormat::Rewarded);
    ads.ShowRewardAd({});
    // Still the one show from the start of the test, though another rewarded ad is loaded.
    EXPECT_EQ(r.ads.sdk().showCount(AdFormat::Rewarded), 1u);
}

// A session started at a level: the level's AdsManager wakes before the publisher SDK object's
// adapter has started and registered; the banner comes as soon as the adapter listens.
TEST(AdsManagerTest, TheBannerShowsOnceTheAdapterListensWhenTheLevelWokeFirst) {
    // ReadyAds would not do here, since it starts the adapter in its constructor and this test
    // needs the level to load first.
    AdTestWorld a;
    RemoteConfigValues::int_grace_level = 0;
    a.LoadLevelWithAdsManager(3);
    EXPECT_FALSE(AdvertisementManager::IsBannerActive());
    a.StartAndInitialize();
    EXPECT_TRUE(AdvertisementManager::IsBannerActive());
    EXPECT_TRUE(a.sdk().bannerVisible());
    a.Step(5);
    int shows = 0;
    for (const std::string& c : a.sdk().calls()) shows += c == "ShowBanner(banner-unit)";
    // The loop counts matching calls by adding each comparison as 0 or 1. One match after five
    // more frames means the delayed banner request was made once and not repeated per frame.
    EXPECT_EQ(shows, 1);
}

TEST(AdsManagerTest, InterstitialFinishedCallbackRunsAfterTheBannerIsBack) {
    ReadyAds r(0);
    AdsManager& ads = r.ads.LoadLevelWithAdsManager(2);
    ads.SetEnabled(false);  // no per-frame requests: this test asks itself
    r.ads.Load(AdFormat::Interstitial);
    bool bannerWhenFinished = false;
    // Samples the banner state at the moment the callback runs. Were the callback to run before
    // the banner is back, the flag would stay false.
    ads.ShowInterstitialAd([&] { bannerWhenFinished = AdvertisementManager::IsBannerActive(); });
    EXPECT_FALSE(AdvertisementManager::IsBannerActive());
    r.ads.sdk().Close(AdFormat::Interstitial);
    r.ads.Step();
    EXPECT_TRUE(bannerWhenFinished);
}

TEST(AdsManagerTest, ToggleBannerTwiceShowsOnceAndAGraceSceneKeepsTheBannerAsItWas) {
    ReadyAds r(3);
    AdsManager& level = r.ads.LoadLevelWithAdsManager(3);
    level.ToggleBanner(true);
    level.ToggleBanner(true);
    int shows = 0;
    for (const std::string& c : r.ads.sdk().calls()) shows += c == "ShowBanner(banner-unit)";
    // Scene 3 at grace level 3 is outside grace, so loading it already shows the banner. Both
    // later toggles find it showing and must add no SDK call.
    EXPECT_EQ(shows, 1);
    AdsManager& grace = r.ads.LoadLevelWithAdsManager(2);
    // Scene 2 is in grace, where even a request to hide is ignored: the banner carried over from
    // the level before stays up.
    grace.ToggleBanner(false);
    EXPECT_TRUE(AdvertisementManager::IsBannerActive());
    EXPECT_TRUE(r.ads.sdk().bannerVisible());
}

}  // namespace

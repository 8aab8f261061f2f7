/*
 * Runs the ad adapter against a scripted SDK and checks start-up, load retries, the three ad
 * formats and revenue reports. Requests enter through AdvertisementManager and reach the adapter
 * by the handlers it registers at start. The tests script the SDK's answers as events, which the
 * adapter handles when the world steps, so a step stands between an event and its check. Finish
 * actions wait in one list shared by interstitial and rewarded ads until a close, while a success
 * action belongs to its own show. Recorded SDK calls and log texts show the order of events.
 */
#include <gtest/gtest.h>

#include "AdTestWorld.h"
#include "platform/world/World.h"
#include "platform/routines/RoutineScheduler.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/ApplovinManager.h"
#include "publisher/RemoteConfigValues.h"

using game::AdvertisementManager;
using game::ApplovinManager;
using game::RemoteConfigValues;
using platform::AdErrorCode;
using platform::AdFormat;
using testing_support::AdTestSettings;
using testing_support::AdTestWorld;

namespace {

// Counts exact matches, for log texts whose position among the others is not part of the check.
int Count(const std::vector<std::string>& v, const std::string& s) { return static_cast<int>(std::count(v.begin(), v.end(), s)); }

TEST(ApplovinManagerTest, StartsTheSdkWithFixedPrivacyFlagsAFreshUserIdAndTheKeyThenRegistersItsHandlers) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    // The whole list is compared, so order counts. The privacy flags, the user id and the key go
    // in before the SDK starts, and the initialised event is subscribed to before it can fire.
    // Loads and the banner come last because they wait for that event.
    const std::vector<std::string> expected = {
        "SetHasUserConsent(true)", "SetIsAgeRestrictedUser(false)", "SetDoNotSell(true)",
        "SubscribeSdkInitialized", "SetUserId", "SetSdkKey", "InitializeSdk",
        "LoadInterstitial(int-unit)", "LoadRewardedAd(rv-unit)", "CreateBanner(banner-unit,BottomCenter)",
        "SetBannerBackgroundColor(banner-unit,0,0,0,1)"};
    EXPECT_EQ(ads.sdk().calls(), expected);
    EXPECT_EQ(ads.sdk().sdkKey(), "test-sdk-key");
    const std::string id = ads.sdk().userId();
    EXPECT_EQ(id.size(), 64u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }));
    EXPECT_EQ(AdvertisementManager::registeredHandlerCount(), 4u);
    // 1 initialised + 5 interstitial + 8 rewarded + 4 banner subscriptions.
    EXPECT_EQ(ads.sdk().subscriberCount(), 18u);
    const std::vector<std::string> texts = ads.texts();
    EXPECT_EQ(texts, (std::vector<std::string>{"MAX SDK Initialized", "Loading Interstitial Ad not ready",
                                               "Loading rewarded ad"}));
}

// The user id of an adapter start: on the fixed clock a function of the seed (a headless run
// repeats), in play drawn from the system's entropy (installs started with the same seed differ).
TEST(ApplovinManagerTest, TheUserIdFollowsTheSeedOnTheFixedClockAndTheSystemsEntropyInPlay) {
    // Builds a complete world, starts the adapter and returns only the id, so no state passes from
    // one run to the next.
    auto userId = [](unsigned long long seed, platform::FrameClock clock) {
        AdTestWorld ads(AdTestSettings(), seed, clock);
        ads.StartAndInitialize();
        return ads.sdk().userId();
    };
    EXPECT_EQ(userId(1, platform::FrameClock::Fixed), userId(1, platform::FrameClock::Fixed));
    EXPECT_NE(userId(1, platform::FrameClock::Fixed), userId(2, platform::FrameClock::Fixed));
    const std::string played = userId(1, platform::FrameClock::Real);
    EXPECT_EQ(played.size(), 64u);
    // Under the real clock the same seed must give different ids, otherwise installs would share
    // one.
    EXPECT_NE(played, userId(1, platform::FrameClock::Real));
    EXPECT_NE(played, userId(1, platform::FrameClock::Fixed));
}

// With the switch off the adapter turns itself inactive before any SDK call, so not even the
// privacy flags are set. Later requests find no handler, and the failed action does not run
// either.
TEST(ApplovinManagerTest, SwitchOffRegistersNothingAndNeverTouchesTheSdk) {
    game::BrindleSDKSettings s = AdTestSettings();
    s.Applovin = false;
    AdTestWorld ads(s);
    ads.StartAndInitialize();
    EXPECT_TRUE(ads.sdk().calls().empty());
    EXPECT_EQ(AdvertisementManager::registeredHandlerCount(), 0u);
    EXPECT_FALSE(ads.adapter().active());
    bool failed = false;
    AdvertisementManager::ShowInterstitial({}, {}, [&] { failed = true; });
    EXPECT_FALSE(failed);  // no handler: the request is a no-op
}

// The delay is 2 to the power of the failures in a row, with the exponent limited to 6: the fifth
// failure waits 32 s, the sixth and all later ones 64 s. Each format keeps its own count, and a
// successful load sets it back to 0.
TEST(ApplovinManagerTest, LoadFailuresRetryAfter2To64SecondsAndASuccessResetsTheSeries) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    std::vector<double> delays;
    // Fails one load and measures the time until the adapter asks for the next. The step after the
    // failure lets the adapter handle it, and only then are the load count and start time taken,
    // so the wait covers the retry alone.
    auto failOnce = [&](AdFormat format) {
        ads.sdk().FailLoad(format, AdErrorCode::NoFill);
        ads.Step();
        const int loadsBefore = static_cast<int>(ads.sdk().loadCount(format));
        const double start = ads.world().time().time;
        while (static_cast<int>(ads.sdk().loadCount(format)) == loadsBefore) ads.Step();
        delays.push_back(ads.world().time().time - start);
    };
    for (int i = 0; i < 8; ++i) failOnce(AdFormat::Interstitial);
    const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64, 64};
    ASSERT_EQ(delays.size(), expected.size());
    // Retries fire on frame boundaries, so a measured delay can be off by about a frame.
    for (std::size_t i = 0; i < delays.size(); ++i) EXPECT_NEAR(delays[i], expected[i], 0.02) << "failure " << i + 1;
    EXPECT_EQ(ads.adapter().interstitialRetryAttempt, 8);
    // The counter itself goes past the limit; only the delay is capped.
    EXPECT_EQ(ads.adapter().rewardedRetryAttempt, 0);  // the rewarded series is its own

    ads.Load(AdFormat::Interstitial);
    EXPECT_EQ(ads.adapter().interstitialRetryAttempt, 0);
    // Withdraws the ad that was just loaded, so the next failure starts from an empty slot.
    ads.sdk().SetReady(AdFormat::Interstitial, false);
    delays.clear();
    // The first failure after a success waits 2 s again, not 64 s.
    failOnce(AdFormat::Interstitial);
    EXPECT_NEAR(delays[0], 2.0, 0.02);

    delays.clear();
    failOnce(AdFormat::Rewarded);
    failOnce(AdFormat::Rewarded);
    EXPECT_NEAR(delays[0], 2.0, 0.02);
    EXPECT_NEAR(delays[1], 4.0, 0.02);
}

TEST(ApplovinManagerTest, LoadFailureLogsTheCodeAndTheRetryInPlainDecimal) {
    // The failures are raised one per frame without waiting for the retries, so the delay follows
    // the number of failures. Three give 2 * 2 * 2 = 8 s, and seven would give 128 s but stop at
    // 64 s.
    struct Case {
        AdFormat format;
        int failures;
        std::string retry, second;
    };
    const Case cases[] = {
        {AdFormat::Interstitial, 1, "Load failed: NoFill\nRetrying in 2s...", "Interstitial failed to load with error code: NoFill"},
        {AdFormat::Interstitial, 7, "Load failed: NoFill\nRetrying in 64s...", "Interstitial failed to load with error code: NoFill"},
        {AdFormat::Rewarded, 3, "Load failed: NoFill\nRetrying in 8s...", "Rewarded ad failed to load with error code: NoFill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retry);
        AdTestWorld ads;
        ads.StartAndInitialize();
        for (int i = 0; i < c.failures; ++i) {
            ads.sdk().FailLoad(c.format, AdErrorCode::NoFill);
            ads.Step();
        }
        const std::vector<std::string> t = ads.texts();
        ASSERT_GE(t.size(), 2u);
        // The retry text comes before the error code text, so it is the last but one.
        EXPECT_EQ(t[t.size() - 2], c.retry);
        EXPECT_EQ(t.back(), c.second);
    }
    EXPECT_EQ(ApplovinManager::RetryDelay(5), 32.0);
    // An uncapped exponent of 100 would put the retry off practically for ever.
    EXPECT_EQ(ApplovinManager::RetryDelay(100), 64.0);
}

TEST(ApplovinManagerTest, ShowInterstitialWhileTheTimerRunsRunsOnlyTheFailedAction) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    ads.Load(AdFormat::Interstitial);
    ads.adapter().SetInterstitialTimer(5.0);
    // A request looks at the flag and not at the timer, and the flag changes only in a frame.
    // Without this step the request would still see the old value.
    ads.Step();  // the countdown sets the flag false
    std::vector<std::string> ran;
    AdvertisementManager::ShowInterstitial([&] { ran.push_back("start"); }, [&] { ran.push_back("finish"); },
                                           [&] { ran.push_back("failed"); });
    // A refused request runs its failed action at once, before any further step. Its finish action
    // is dropped, as the pending count of 0 shows; kept, it would run at the close of some
    // unrelated ad.
    EXPECT_EQ(ran, std::vector<std::string>{"failed"});
    EXPECT_EQ(ads.sdk().showCount(AdFormat::Interstitial), 0u);
    EXPECT_EQ(ads.adapter().pendingFinishCount(), 0u);
    const std::vector<std::string> t = ads.texts();
    EXPECT_EQ(t[t.size() - 2], "Is Interstitial ready - False");
    EXPECT_EQ(t.back(), "is CanShow Interstital - False");
}

// Follows three requests. The first fails to display and leaves action 1 waiting, the second is
// shown and adds action 2, and the third is refused and adds nothing. The single close then runs 1
// and 2 in the order they came.
TEST(ApplovinManagerTest, TwoFinishActionsRunInOrderAtOneCloseAndTheTimerRestarts) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    ads.Load(AdFormat::Interstitial);
    ads.Step();  // timer 0: the flag turns true
    // Set before the close, since closing the ad copies it into the countdown.
    RemoteConfigValues::cooldown_between_INTs = 45.0;
    std::vector<int> finished;
    // The first show fails to display: its finish action waits for a later close.
    AdvertisementManager::ShowInterstitial({}, [&] { finished.push_back(1); }, {});
    ads.sdk().FailDisplay(AdFormat::Interstitial, AdErrorCode::AdDisplayFailed);
    ads.Step();
    ads.Load(AdFormat::Interstitial);
    AdvertisementManager::ShowInterstitial({}, [&] { finished.push_back(2); }, {});
    EXPECT_EQ(ads.sdk().showCount(AdFormat::Interstitial), 2u);
    // A third request while the second is on screen is turned down and gathers nothing.
    ads.sdk().SetReady(AdFormat::Interstitial, true);
    int refused = 0;
    AdvertisementManager::ShowInterstitial({}, [&] { finished.push_back(3); }, [&] { ++refused; });
    EXPECT_EQ(ads.sdk().showCount(AdFormat::Interstitial), 2u);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(ads.texts().back(), "is CanShow Interstital - True");
    // Showing alone runs no finish action; both still wait for the close.
    EXPECT_TRUE(finished.empty());
    ads.sdk().Close(AdFormat::Interstitial);
    ads.Step();
    EXPECT_EQ(finished, (std::vector<int>{1, 2}));
    // The tolerance leaves room for a frame of countdown after the close.
    EXPECT_NEAR(AdvertisementManager::InterstitialTimer(), 45.0, 0.02);
    EXPECT_EQ(ads.adapter().pendingFinishCount(), 0u);
    // Closing an ad also asks for the next one, so a later request can find it loaded.
    EXPECT_EQ(ads.sdk().calls().back(), "LoadInterstitial(int-unit)");
}

TEST(ApplovinManagerTest, DisplayFailureLoadsAgainAndKeepsTheFinishActionForALaterClose) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    ads.Load(AdFormat::Interstitial);
    ads.Step();
    int finished = 0;
    AdvertisementManager::ShowInterstitial({}, [&] { ++finished; }, {});
    ads.sdk().FailDisplay(AdFormat::Interstitial, AdErrorCode::AdDisplayFailed);
    ads.Step();
    // A display failure is not a close, so the action stays pending and the caller is not told
    // that the ad has finished.
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(ads.adapter().pendingFinishCount(), 1u);
    const std::vector<std::string> t = ads.texts();
    EXPECT_EQ(t[t.size() - 2], "Interstitial failed to display with error code: AdDisplayFailed");
    EXPECT_EQ(t.back(), "Loading Interstitial Ad not ready");
    // A later rewarded ad's close runs it.
    ads.Load(AdFormat::Rewarded);
    AdvertisementManager::ShowRewardedAd({}, {}, {}, {});
    // The finish list does not record which format an action came from, so closing a rewarded ad
    // runs the action left by the interstitial.
    ads.sdk().Close(AdFormat::Rewarded);
    ads.Step();
    EXPECT_EQ(finished, 1);
}

// The reward and the close are separate events. The success action runs on the reward and the
// finish action on the close, so a caller that pays out in the first can rely on it having
// happened by the second in this order.
TEST(ApplovinManagerTest, RewardBeforeTheCloseRunsTheSuccessFirstThenTheFinish) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    ads.Load(AdFormat::Rewarded);
    RemoteConfigValues::cooldown_after_RVs = 20.0;
    std::vector<std::string> ran;
    AdvertisementManager::ShowRewardedAd([&] { ran.push_back("start"); }, [&] { ran.push_back("finish"); },
                                         [&] { ran.push_back("failed"); }, [&] { ran.push_back("success"); });
    // The start action runs inside the request itself, before the SDK reports that the ad is on
    // screen.
    EXPECT_EQ(ran, std::vector<std::string>{"start"});
    EXPECT_EQ(ads.texts().back(), "Showing rewarded ad");
    ads.sdk().Display(AdFormat::Rewarded);
    ads.sdk().Reward();
    ads.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"start", "success"}));
    ads.sdk().Close(AdFormat::Rewarded);
    ads.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"start", "success", "finish"}));
    // Closing a rewarded ad restarts the interstitial countdown too, with its own cooldown value.
    EXPECT_NEAR(AdvertisementManager::InterstitialTimer(), 20.0, 0.02);
    const std::vector<std::string> t = ads.texts();
    EXPECT_EQ(Count(t, "Rewarded ad displayed"), 1);
    EXPECT_EQ(Count(t, "Rewarded ad received reward"), 1);
    EXPECT_EQ(t[t.size() - 2], "Rewarded ad dismissed");
    EXPECT_EQ(t.back(), "Loading rewarded ad");
}

TEST(ApplovinManagerTest, ClosedEarlyRunsTheFinishOnlyAndTheNextRequestDiscardsTheStaleSuccess) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    ads.Load(AdFormat::Rewarded);
    int finished = 0, firstSuccess = 0, secondSuccess = 0;
    AdvertisementManager::ShowRewardedAd({}, [&] { ++finished; }, {}, [&] { ++firstSuccess; });
    ads.sdk().Close(AdFormat::Rewarded);
    ads.Step();
    // The close runs the finish action even without a reward, so game flow goes on while nothing
    // is paid.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(firstSuccess, 0);
    EXPECT_EQ(ads.adapter().pendingRewardCount(), 1u);  // stays until the next request
    ads.Load(AdFormat::Rewarded);
    AdvertisementManager::ShowRewardedAd({}, {}, {}, [&] { ++secondSuccess; });
    // Still 1 and not 2: the new request throws the unused success action away before storing its
    // own. If both were kept, the reward below would pay twice.
    EXPECT_EQ(ads.adapter().pendingRewardCount(), 1u);
    ads.sdk().Reward();
    ads.Step();
    EXPECT_EQ(firstSuccess, 0);
    EXPECT_EQ(secondSuccess, 1);
}

// A reward counts only if it names the current show and that show has not been paid yet. Otherwise
// a late event would pay for an ad that was never watched to its end.
TEST(ApplovinManagerTest, ARewardOfAnEarlierShowOrARepeatedRewardPaysNothingMore) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    ads.Load(AdFormat::Rewarded);
    int first = 0, second = 0;
    AdvertisementManager::ShowRewardedAd({}, {}, {}, [&] { ++first; });
    ads.sdk().Close(AdFormat::Rewarded);
    ads.Step();
    ads.Load(AdFormat::Rewarded);
    AdvertisementManager::ShowRewardedAd({}, {}, {}, [&] { ++second; });
    platform::AdEvent late;  // the first show's reward, arriving late
    late.format = AdFormat::Rewarded;
    late.kind = platform::AdEventKind::RewardEarned;
    // Show ids start at 1, so this names the first show, while the action now waiting belongs to
    // the second.
    late.showId = 1;
    ads.sdk().Queue(late);
    ads.Step();
    EXPECT_EQ(first + second, 0);
    ads.sdk().Reward();
    // Both rewards are queued for the same step; the first one uses up the success action and the
    // second finds nothing to run.
    ads.sdk().Reward();
    ads.Step();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(ApplovinManagerTest, RewardedNotReadyRunsTheFailedActionAndLogs) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    std::vector<std::string> ran;
    AdvertisementManager::ShowRewardedAd([&] { ran.push_back("start"); }, {}, [&] { ran.push_back("failed"); },
                                         [&] { ran.push_back("success"); });
    // The start action must not run either, since callers may take it as a sign that an ad is
    // coming.
    EXPECT_EQ(ran, std::vector<std::string>{"failed"});
    EXPECT_EQ(ads.texts().back(), "Rewarded Ad not ready");
}

TEST(ApplovinManagerTest, BannerShowsOnceAndHidesOnlyWhenShown) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    // Marks the end of the start-up calls, so the comparison below sees only what the banner
    // requests add.
    const std::size_t before = ads.sdk().calls().size();
    AdvertisementManager::ShowBanner();
    AdvertisementManager::ShowBanner();
    EXPECT_TRUE(AdvertisementManager::IsBannerActive());
    AdvertisementManager::HideBanner();
    AdvertisementManager::HideBanner();
    EXPECT_FALSE(AdvertisementManager::IsBannerActive());
    const std::vector<std::string> calls = ads.sdk().calls();
    // Four requests reach the SDK as two calls; showing a visible banner or hiding a hidden one is
    // dropped because of the active flag.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + before, calls.end()),
              (std::vector<std::string>{"ShowBanner(banner-unit)", "HideBanner(banner-unit)"}));
}

TEST(ApplovinManagerTest, EmptyBannerUnitCreatesNoBannerButStillFlipsTheFlag) {
    game::BrindleSDKSettings s = AdTestSettings();
    s.applovinBannerAndroidAdUnit = "";
    AdTestWorld ads(s);
    ads.StartAndInitialize();
    // This scan has to come before the show request, which adds a call containing "Banner" of its
    // own.
    for (const std::string& c : ads.sdk().calls()) EXPECT_EQ(c.find("Banner"), std::string::npos) << c;
    AdvertisementManager::ShowBanner();
    EXPECT_TRUE(AdvertisementManager::IsBannerActive());
    EXPECT_EQ(ads.sdk().calls().back(), "ShowBanner()");
}

TEST(ApplovinManagerTest, BannerEventsAreLoggedAndNotRetried) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    const std::size_t calls = ads.sdk().calls().size();
    platform::AdEvent e;
    e.format = AdFormat::Banner;
    for (auto kind : {platform::AdEventKind::Loaded, platform::AdEventKind::LoadFailed, platform::AdEventKind::Clicked}) {
        // One event object is reused and queued with a new kind each round. The error code is set
        // for every kind, but only the load failure prints it.
        e.kind = kind;
        e.error.code = AdErrorCode::NetworkError;
        ads.sdk().Queue(e);
    }
    ads.Step();
    // 70 s is longer than the longest retry delay of 64 s, so a scheduled banner reload would show
    // up in the call count.
    ads.tw().StepSeconds(70);
    const std::vector<std::string> t = ads.texts();
    EXPECT_EQ(std::vector<std::string>(t.end() - 3, t.end()),
              (std::vector<std::string>{"Banner ad loaded", "Banner ad failed to load with error code: NetworkError",
                                        "Banner ad clicked"}));
    EXPECT_EQ(ads.sdk().calls().size(), calls);
}

// The two services are switched independently, and the log text appears in every case, even with
// both off.
TEST(ApplovinManagerTest, RevenueGoesToEachServiceWhoseSwitchIsOn) {
    struct Case {
        bool analytics, attribution;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.analytics) + std::to_string(c.attribution));
        game::BrindleSDKSettings s = AdTestSettings();
        s.EventAnalytics = c.analytics;
        s.Attribution = c.attribution;
        AdTestWorld ads(s);
        ads.StartAndInitialize();
        ads.sdk().PayRevenue(AdFormat::Banner, 0.0125, "NetA", "bottom");
        ads.Step();
        EXPECT_EQ(ads.texts().back(), "Banner ad revenue paid");
        const auto events = ads.analytics().events();
        const auto records = ads.attribution().adRevenue();
        EXPECT_EQ(events.size(), c.analytics ? 1u : 0u);
        EXPECT_EQ(records.size(), c.attribution ? 1u : 0u);
        if (c.analytics) {
            namespace a = platform::analytics;
            // The parameters are compared in order. The placement "bottom" is missing here; it
            // goes only into the attribution record.
            const std::vector<platform::AnalyticsParameter> expected = {
                {a::kParameterAdPlatform, std::string("Applovin")}, {a::kParameterAdUnitName, std::string("banner-unit")},
                {a::kParameterAdFormat, std::string("BANNER")},     {a::kParameterAdSource, std::string("NetA")},
                {a::kParameterCurrency, std::string("USD")},        {a::kParameterValue, 0.0125}};
            EXPECT_EQ(events[0].name, a::kEventAdImpression);
            EXPECT_EQ(events[0].parameters, expected);
        }
        if (c.attribution) {
            EXPECT_EQ(records[0], (platform::AttributionAdRevenue{"applovin_max_sdk", 0.0125, "USD", "NetA",
                                                                  "banner-unit", "bottom"}));
        }
    }
}

TEST(ApplovinManagerTest, FullScreenRevenueIsTrackedAndLogged) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    // No ad is loaded or shown first: revenue events are handled whatever the state of the ad.
    // They are logged in the order they were queued.
    ads.sdk().PayRevenue(AdFormat::Interstitial, 0.02);
    ads.sdk().PayRevenue(AdFormat::Rewarded, 0.03);
    ads.Step();
    const std::vector<std::string> t = ads.texts();
    EXPECT_EQ(std::vector<std::string>(t.end() - 2, t.end()),
              (std::vector<std::string>{"Interstitial revenue paid", "Rewarded ad revenue paid"}));
    EXPECT_EQ(ads.attribution().adRevenue().size(), 2u);
}

TEST(ApplovinManagerTest, ADestroyedAdapterTakesItsHandlersOut) {
    AdTestWorld ads;
    ads.StartAndInitialize();
    EXPECT_EQ(AdvertisementManager::registeredHandlerCount(), 4u);
    // Destroying the adapter has to remove all four handlers. One left behind would call into a
    // dead object at the next static request.
    ads.world().persistentScene().Destroy(ads.adapter().gameObject());
    ads.Step();
    EXPECT_EQ(AdvertisementManager::registeredHandlerCount(), 0u);
    AdvertisementManager::ShowBanner();  // nothing left to call
    EXPECT_FALSE(AdvertisementManager::IsBannerActive());
}

}  // namespace

/*
 * Connects the ad facade to AppLovin's mediation SDK: it loads, shows and reloads ads and reports
 * their revenue. Start hands over consent, user id and key, starts the SDK and registers the show
 * handlers; the initialized callback then subscribes to ad events and asks for the first loads.
 * From there events drive a loop for the full-screen formats: loaded, shown, hidden, load the
 * next, with growing delays after failed loads. Callers' finish and reward actions wait in pending
 * lists until a hidden or reward event runs them. One shared flag keeps interstitial and rewarded
 * ads from overlapping.
 */
#include "publisher/ApplovinManager.h"

#include <algorithm>
#include <string_view>

#include "platform/ads/SecondAdNetwork.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/AttributionService.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/world/World.h"
#include "publisher/BrindleSDK.h"
#include "publisher/PublisherStartup.h"

namespace game {
namespace {

using platform::AdEvent;
using platform::AdEventKind;
using platform::AdFormat;

// Both tables are indexed by a bool, so the text for false has to stay first.
constexpr std::string_view kSecondReady[] = {"Is Interstitial ready - False", "Is Interstitial ready - True"};
constexpr std::string_view kCanShow[] = {"is CanShow Interstital - False", "is CanShow Interstital - True"};

std::string WithCode(std::string_view text, const AdEvent& e) {
    std::string line(text);
    line += platform::AdErrorCodeName(e.error.code);
    return line;
}

// "Load failed: <code>\nRetrying in <d>s..." with d in plain decimal.
std::string RetryText(const AdEvent& e, double delay) {
    // The delay is a whole power of two, so the cast drops nothing: attempt 3 prints "Retrying in
    // 8s...".
    return WithCode("Load failed: ", e) + "\nRetrying in " + std::to_string(static_cast<long long>(delay)) + "s...";
}

// A caller may leave an action empty, and calling an empty std::function throws.
void RunIfGiven(const Action& a) {
    if (a) a();
}

}  // namespace

// Doubles the wait with each failure up to a ceiling: attempts 1, 2 and 3 give 2, 4 and 8 s, and
// from attempt 6 on it stays at 64 s. The clamp also keeps the shift count in range when failures
// go on for long.
double ApplovinManager::RetryDelay(int attempt) {
    return static_cast<double>(1LL << std::clamp(attempt, 0, 6));
}

BrindleLogger ApplovinManager::logger() const { return BrindleLogger(world().log()); }

void ApplovinManager::SwitchOff() {
    // The event wrapper in Subscribe and ApplyConsent both test this flag, so clearing it silences
    // them.
    active_ = false;
    SetEnabled(false);
    Unregister();  // registers nothing, hears nothing
}

void ApplovinManager::Start() {
    // The base class's Awake fills this record, so it has to have run before Start.
    const BrindleSDKSettings& s = settings();
    if (!s.Applovin) return SwitchOff();
    sdk_ = world().ads();
    // The load and show methods use sdk_ without a null test. They rely on this check, because the
    // callbacks that lead to them are set up further down.
    if (!sdk_) {
        logger().Info("no ad-mediation SDK in this run: AppLovin ads are off");
        return SwitchOff();
    }
    maxSdkKey = s.maxSDKKey;
    interstitialAdUnitId = s.applovinInterstitialAndroidAdUnit;
    rewardedAdUnitId = s.applovinRewardedVideoAndroidAdUnit;
    bannerAdUnitId = s.applovinBannerAndroidAdUnit;

    // Consent and the privacy flags go in before InitializeSdk, so the SDK has them from its
    // start.
    sdk_->SetHasUserConsent(HasUserConsent(world().store()));
    sdk_->SetIsAgeRestrictedUser(false);
    sdk_->SetDoNotSell(true);
    platform::Ref<ApplovinManager> self(this);
    // Subscribed before InitializeSdk: if the initialized event came with no listener, the event
    // subscriptions and first loads would not happen.
    sdk_->SubscribeSdkInitialized([self](const platform::SdkConfiguration& c) {
        if (ApplovinManager* m = self.Get()) m->OnSdkInitialized(c);
    });
    sdk_->SetUserId(GenerateUserID());
    sdk_->SetSdkKey(maxSdkKey);
    sdk_->InitializeSdk();

    // The letters follow the handler type: start, finish, failed and success action. A request
    // that comes before an ad has loaded finds none ready and ends in the failed action.
    RegisterShowRewarded([self](Action s, Action f, Action x, Action w) {
        if (ApplovinManager* m = self.Get()) m->ShowRewardedAd(std::move(s), std::move(f), std::move(x), std::move(w));
    });
    RegisterShowInterstitial([self](Action s, Action f, Action x) {
        if (ApplovinManager* m = self.Get()) m->ShowInterstitial(std::move(s), std::move(f), std::move(x));
    });
    RegisterShowBanner([self] {
        if (ApplovinManager* m = self.Get()) m->ShowBanner();
    });
    RegisterHideBanner([self] {
        if (ApplovinManager* m = self.Get()) m->HideBanner();
    });
}

void ApplovinManager::ApplyConsent() {
    // Reads the consent from the store again, so a new choice has to be saved there before this
    // call.
    if (active_ && sdk_) sdk_->SetHasUserConsent(HasUserConsent(world().store()));
}

// Wraps a member function for the SDK. The wrapper looks the component up when the event arrives
// and drops the event if the component is gone or switched off, since the SDK may hold the
// callback longer than the component lives.
void ApplovinManager::Subscribe(AdFormat format, AdEventKind kind, Handler handler) {
    platform::Ref<ApplovinManager> self(this);
    sdk_->Subscribe(format, kind, [self, handler](const AdEvent& e) {
        if (ApplovinManager* m = self.Get(); m && m->active_) (m->*handler)(e);
    });
}

void ApplovinManager::OnSdkInitialized(const platform::SdkConfiguration&) {
    logger().Info("MAX SDK Initialized");
    // The set-ups below add subscriptions, so this counts on the initialized event coming once; a
    // second one would make the handlers run twice per ad event.
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
}

// Interstitials

void ApplovinManager::InitializeInterstitialAds() {
    // The subscriptions come before the first load, so its result cannot arrive unheard.
    Subscribe(AdFormat::Interstitial, AdEventKind::Loaded, &ApplovinManager::OnInterstitialLoadedEvent);
    Subscribe(AdFormat::Interstitial, AdEventKind::LoadFailed, &ApplovinManager::OnInterstitialFailedEvent);
    Subscribe(AdFormat::Interstitial, AdEventKind::DisplayFailed, &ApplovinManager::InterstitialFailedToDisplayEvent);
    Subscribe(AdFormat::Interstitial, AdEventKind::Hidden, &ApplovinManager::OnInterstitialDismissedEvent);
    Subscribe(AdFormat::Interstitial, AdEventKind::RevenuePaid, &ApplovinManager::OnInterstitialRevenuePaidEvent);
    LoadInterstitial();
}

void ApplovinManager::LoadInterstitial() {
    logger().Info("Loading Interstitial Ad not ready");
    sdk_->LoadInterstitial(interstitialAdUnitId);
}

void ApplovinManager::OnInterstitialLoadedEvent(const AdEvent&) {
    logger().Info("Interstitial loaded");
    // A load that succeeds ends the run of failures, so the next failure waits 2 s again.
    interstitialRetryAttempt = 0;
}

void ApplovinManager::OnInterstitialFailedEvent(const AdEvent& e) {
    // Raised before the delay is worked out, so the first failure waits 2 s and not 1.
    interstitialRetryAttempt += 1;
    const double delay = RetryDelay(interstitialRetryAttempt);
    logger().Info(RetryText(e, delay));
    logger().Info(WithCode("Interstitial failed to load with error code: ", e));
    platform::Ref<ApplovinManager> self(this);
    // Keeps the load chain going: if the delayed load fails too, its event lands here again with a
    // longer delay. The number of tries has no limit.
    Invoke([self] { if (ApplovinManager* m = self.Get()) m->LoadInterstitial(); }, static_cast<float>(delay));
}

void ApplovinManager::InterstitialFailedToDisplayEvent(const AdEvent& e) {
    // No ad came up, so the flag is freed; left set, it would refuse later shows of both
    // full-screen formats.
    fullScreenAdOnScreen_ = false;
    logger().Info(WithCode("Interstitial failed to display with error code: ", e));
    LoadInterstitial();
}

void ApplovinManager::OnInterstitialDismissedEvent(const AdEvent&) {
    logger().Info("Interstitial dismissed");
    // Cleared before the finish actions run, because one of them may ask for another ad and would
    // be refused while the flag is set.
    fullScreenAdOnScreen_ = false;
    // Taken out first: a finish action that asks for the next ad adds to a fresh list.
    ActionList finished;
    std::swap(finished, OnFinishAdEventHandler);
    finished.Run();
    // Set after the finish actions, so this pause replaces a timer value that one of them may have
    // set.
    SetInterstitialTimer(RemoteConfigValues::cooldown_between_INTs);
    LoadInterstitial();
}

void ApplovinManager::OnInterstitialRevenuePaidEvent(const AdEvent& e) {
    logger().Info("Interstitial revenue paid");
    TrackAdRevenue(e.info);
}

void ApplovinManager::ShowInterstitial(Action s, Action f, Action x) {
    // Needs three things: no full-screen ad up, an ad loaded and the countdown run out. Whichever
    // is missing, the same failed action runs, so the caller cannot tell them apart.
    if (!fullScreenAdOnScreen_ && sdk_->IsInterstitialReady(interstitialAdUnitId) && IsCanShowInterstital()) {
        RunIfGiven(s);
        if (f) OnFinishAdEventHandler.Add(std::move(f));
        // The flag and the finish action are in place before the SDK call, so a hidden or failed
        // event raised from inside it finds them and its reset of the flag is not overwritten.
        fullScreenAdOnScreen_ = true;
        sdk_->ShowInterstitial(interstitialAdUnitId);
        logger().Info("Showing Interstitial Ad not ready");
    } else {
        RunIfGiven(x);
    }
    platform::SecondAdNetwork* second = world().secondAdNetwork();
    // The && gives a bool, so a run without a second network logs "False". These two lines are for
    // the log alone and do not affect the show.
    logger().Info(kSecondReady[second && second->IsInterstitialReady()]);
    logger().Info(kCanShow[IsCanShowInterstital()]);
}

// Rewarded ads

void ApplovinManager::InitializeRewardedAds() {
    // Reward and close are separate events here: RewardEarned runs the success action, Hidden runs
    // the finish action.
    Subscribe(AdFormat::Rewarded, AdEventKind::Loaded, &ApplovinManager::OnRewardedAdLoadedEvent);
    Subscribe(AdFormat::Rewarded, AdEventKind::LoadFailed, &ApplovinManager::OnRewardedAdFailedEvent);
    Subscribe(AdFormat::Rewarded, AdEventKind::DisplayFailed, &ApplovinManager::OnRewardedAdFailedToDisplayEvent);
    Subscribe(AdFormat::Rewarded, AdEventKind::Displayed, &ApplovinManager::OnRewardedAdDisplayedEvent);
    Subscribe(AdFormat::Rewarded, AdEventKind::Clicked, &ApplovinManager::OnRewardedAdClickedEvent);
    Subscribe(AdFormat::Rewarded, AdEventKind::Hidden, &ApplovinManager::OnRewardedAdDismissedEvent);
    Subscribe(AdFormat::Rewarded, AdEventKind::RewardEarned, &ApplovinManager::OnRewardedAdReceivedRewardEvent);
    Subscribe(AdFormat::Rewarded, AdEventKind::RevenuePaid, &ApplovinManager::OnRewardedAdRevenuePaidEvent);
    LoadRewardedAd();
}

void ApplovinManager::LoadRewardedAd() {
    logger().Info("Loading rewarded ad");
    sdk_->LoadRewardedAd(rewardedAdUnitId);
}

void ApplovinManager::OnRewardedAdLoadedEvent(const AdEvent&) {
    logger().Info("Rewarded ad loaded");
    rewardedRetryAttempt = 0;
}

void ApplovinManager::OnRewardedAdFailedEvent(const AdEvent& e) {
    // Counted apart from interstitial failures, so trouble with one format does not lengthen the
    // delays of the other.
    rewardedRetryAttempt += 1;
    const double delay = RetryDelay(rewardedRetryAttempt);
    logger().Info(RetryText(e, delay));
    logger().Info(WithCode("Rewarded ad failed to load with error code: ", e));
    platform::Ref<ApplovinManager> self(this);
    Invoke([self] { if (ApplovinManager* m = self.Get()) m->LoadRewardedAd(); }, static_cast<float>(delay));
}

void ApplovinManager::OnRewardedAdFailedToDisplayEvent(const AdEvent& e) {
    // Frees the flag shared with interstitials, as in their own display failure handler.
    fullScreenAdOnScreen_ = false;
    logger().Info(WithCode("Rewarded ad failed to display with error code: ", e));
    LoadRewardedAd();
}

void ApplovinManager::OnRewardedAdDisplayedEvent(const AdEvent&) { logger().Info("Rewarded ad displayed"); }

void ApplovinManager::OnRewardedAdClickedEvent(const AdEvent&) { logger().Info("Rewarded ad clicked"); }

// Leaves the pending reward alone, so a reward event that comes after the close still pays out, as
// long as no later rewarded show has replaced it.
void ApplovinManager::OnRewardedAdDismissedEvent(const AdEvent&) {
    logger().Info("Rewarded ad dismissed");
    fullScreenAdOnScreen_ = false;
    // The next load is requested before the finish actions run, whereas the interstitial handler
    // requests it last.
    LoadRewardedAd();
    ActionList finished;
    std::swap(finished, OnFinishAdEventHandler);
    finished.Run();
    // Closing a rewarded ad restarts the interstitial countdown too, with a cooldown value of its
    // own.
    SetInterstitialTimer(RemoteConfigValues::cooldown_after_RVs);
}

void ApplovinManager::OnRewardedAdReceivedRewardEvent(const AdEvent& e) {
    logger().Info("Rewarded ad received reward");
    // A reward of an earlier show (late or repeated) must not pay out a later request.
    if (e.showId != 0 && e.showId != pendingRewardShow_) return;
    // Taken out before it runs, so a repeated event of the same show finds an empty list and pays
    // nothing more. An event with showId 0 names no show and passes the test above; with show 2
    // pending, one with showId 1 is dropped.
    ActionList rewarded;
    std::swap(rewarded, OnFinishRewardedVideoWithSuccessEventHandler);
    rewarded.Run();
}

void ApplovinManager::OnRewardedAdRevenuePaidEvent(const AdEvent& e) {
    logger().Info("Rewarded ad revenue paid");
    TrackAdRevenue(e.info);
}

void ApplovinManager::ShowRewardedAd(Action s, Action f, Action x, Action w) {
    // The interstitial countdown is not asked here, so a cooldown does not hold back rewarded ads.
    if (!fullScreenAdOnScreen_ && sdk_->IsRewardedAdReady(rewardedAdUnitId)) {
        RunIfGiven(s);
        if (f) OnFinishAdEventHandler.Add(std::move(f));
        // Drops a reward that an earlier show left unearned; otherwise one reward event would run
        // both actions.
        OnFinishRewardedVideoWithSuccessEventHandler.Clear();
        if (w) OnFinishRewardedVideoWithSuccessEventHandler.Add(std::move(w));
        logger().Info("Showing rewarded ad");
        // Goes up once per show call and is compared with the showId of reward events, so both
        // sides must count alike. A rewarded show started without passing through here would put
        // them out of step.
        pendingRewardShow_ = ++rewardedShows_;
        fullScreenAdOnScreen_ = true;
        sdk_->ShowRewardedAd(rewardedAdUnitId);
        return;
    }
    RunIfGiven(x);
    logger().Info("Rewarded Ad not ready");
}

// Banner

void ApplovinManager::InitializeBannerAds() {
    Subscribe(AdFormat::Banner, AdEventKind::Loaded, &ApplovinManager::OnBannerAdLoadedEvent);
    Subscribe(AdFormat::Banner, AdEventKind::LoadFailed, &ApplovinManager::OnBannerAdFailedEvent);
    Subscribe(AdFormat::Banner, AdEventKind::Clicked, &ApplovinManager::OnBannerAdClickedEvent);
    Subscribe(AdFormat::Banner, AdEventKind::RevenuePaid, &ApplovinManager::OnBannerAdRevenuePaidEvent);
    // Without a banner unit nothing is created, though the subscriptions above stay in place.
    if (bannerAdUnitId.empty()) return;
    sdk_->CreateBanner(bannerAdUnitId, platform::BannerPosition::BottomCenter);
    sdk_->SetBannerBackgroundColor(bannerAdUnitId, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

void ApplovinManager::OnBannerAdLoadedEvent(const AdEvent&) { logger().Info("Banner ad loaded"); }

// Schedules no retry, unlike the load failures of the full-screen formats.
void ApplovinManager::OnBannerAdFailedEvent(const AdEvent& e) {
    logger().Info(WithCode("Banner ad failed to load with error code: ", e));
}

void ApplovinManager::OnBannerAdClickedEvent(const AdEvent&) { logger().Info("Banner ad clicked"); }

void ApplovinManager::OnBannerAdRevenuePaidEvent(const AdEvent& e) {
    logger().Info("Banner ad revenue paid");
    TrackAdRevenue(e.info);
}

void ApplovinManager::ShowBanner() {
    // The flag lets a call through to the SDK just on a change from hidden to shown, so repeated
    // requests do nothing. It is static and so shared with other adapters; HideBanner is the
    // mirror image.
    if (IsBannerActive()) return;
    sdk_->ShowBanner(bannerAdUnitId);
    SetIsBannerActive(true);
}

void ApplovinManager::HideBanner() {
    if (!IsBannerActive()) return;
    sdk_->HideBanner(bannerAdUnitId);
    SetIsBannerActive(false);
}

// Revenue

void ApplovinManager::TrackAdRevenue(const platform::AdInfo& i) {
    // Makes two independent reports. Each needs its own settings switch and its own service, and a
    // missing service skips that report without stopping the other.
    const BrindleSDKSettings& s = settings();
    if (s.EventAnalytics) {
        if (platform::AnalyticsService* analytics = BrindleSDK::analyticsService()) {
            namespace a = platform::analytics;
            // The currency is fixed as USD and the revenue is passed on unconverted, so the amount
            // has to arrive in dollars.
            analytics->LogEvent(a::kEventAdImpression, {{a::kParameterAdPlatform, std::string("Applovin")},
                                                        {a::kParameterAdUnitName, i.adUnitIdentifier},
                                                        {a::kParameterAdFormat, i.adFormat},
                                                        {a::kParameterAdSource, i.networkName},
                                                        {a::kParameterCurrency, std::string("USD")},
                                                        {a::kParameterValue, i.revenue}});
        }
    }
    // The fields here go by position (source, revenue, currency, network, ad unit, placement), so
    // their order must match the receiving type.
    if (s.Attribution) {
        if (platform::AttributionService* attribution = BrindleSDK::attributionService())
            attribution->TrackAdRevenue({"applovin_max_sdk", i.revenue, "USD", i.networkName, i.adUnitIdentifier,
                                         i.placement});
    }
}

void RegisterApplovinManager(platform::ComponentRegistry& r) { r.Register<ApplovinManager>("ApplovinManager"); }

}  // namespace game

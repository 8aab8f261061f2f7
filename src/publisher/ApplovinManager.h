#pragma once
// ApplovinManager: the ad-network adapter for AppLovin, through the ad-mediation SDK. It
// belongs on the publisher SDK object, which lives across scene changes.
//
// Before its first frame it switches itself off when the settings' Applovin switch is off (it
// then registers nothing and never touches the SDK); otherwise it sets the SDK's privacy flags
// (consent as the player answered, see HasUserConsent; not age-restricted; do not sell), a
// fresh user id and the key, starts the SDK and registers its four show handlers. Once
// the SDK is initialised it loads an interstitial and a rewarded ad and creates the banner.
//
// Loads that fail are retried after 2, 4, 8, 16, 32 s, then every 64 s, without end; a loaded
// ad resets its format's series. Pending finish actions gather from every successful show and
// run together at the next close of either format; the pending reward action is the success
// action of the latest rewarded show and runs once, on that show's reward event. Every paid
// impression goes to the analytics service (EventAnalytics switch) and to the attribution
// service (Attribution switch). Every step is logged through the publisher's logger.
//
// One full-screen ad at a time: from a show passed to the SDK until that ad closes or fails to
// display, show requests of either format are turned down (their failed action runs) and
// never reach the SDK.
//
// Everything runs on the game thread: the SDK's events reach the handlers through the world's
// frame (AdMediationSdk::DeliverPending).

#include <cstdint>
#include <string>

#include "platform/ads/AdMediationSdk.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/BrindleLogger.h"

namespace game {

class ApplovinManager : public AdvertisementManager {
public:
    void Start() override;
    // Tells the SDK the player's consent answer as saved now (nothing before Start or when off).
    void ApplyConsent();

    // Show handlers (registered with AdvertisementManager).
    void ShowInterstitial(Action s, Action f, Action x);
    void ShowRewardedAd(Action s, Action f, Action x, Action w);
    void ShowBanner();
    void HideBanner();

    void LoadInterstitial();
    void LoadRewardedAd();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void TrackAdRevenue(const platform::AdInfo& adInfo);

    // SDK event handlers.
    void OnSdkInitialized(const platform::SdkConfiguration& configuration);
    void OnInterstitialLoadedEvent(const platform::AdEvent& e);
    void OnInterstitialFailedEvent(const platform::AdEvent& e);
    void InterstitialFailedToDisplayEvent(const platform::AdEvent& e);
    void OnInterstitialDismissedEvent(const platform::AdEvent& e);
    void OnInterstitialRevenuePaidEvent(const platform::AdEvent& e);
    void OnRewardedAdLoadedEvent(const platform::AdEvent& e);
    void OnRewardedAdFailedEvent(const platform::AdEvent& e);
    void OnRewardedAdFailedToDisplayEvent(const platform::AdEvent& e);
    void OnRewardedAdDisplayedEvent(const platform::AdEvent& e);
    void OnRewardedAdClickedEvent(const platform::AdEvent& e);
    void OnRewardedAdDismissedEvent(const platform::AdEvent& e);
    void OnRewardedAdReceivedRewardEvent(const platform::AdEvent& e);
    void OnRewardedAdRevenuePaidEvent(const platform::AdEvent& e);
    void OnBannerAdLoadedEvent(const platform::AdEvent& e);
    void OnBannerAdFailedEvent(const platform::AdEvent& e);
    void OnBannerAdClickedEvent(const platform::AdEvent& e);
    void OnBannerAdRevenuePaidEvent(const platform::AdEvent& e);

    // The retry delay after `attempt` consecutive failures: 2^min(6, attempt) seconds.
    static double RetryDelay(int attempt);
    // False once the adapter has switched itself off (switch off, or no SDK in this run).
    bool active() const { return active_; }
    // True from a full-screen show passed to the SDK until its close or display failure.
    bool fullScreenAdOnScreen() const { return fullScreenAdOnScreen_; }

private:
    using Handler = void (ApplovinManager::*)(const platform::AdEvent&);
    void Subscribe(platform::AdFormat format, platform::AdEventKind kind, Handler handler);
    void SwitchOff();
    BrindleLogger logger() const;

    std::string maxSdkKey;  // secret: never logged
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;

    platform::AdMediationSdk* sdk_ = nullptr;
    bool active_ = true;
    bool fullScreenAdOnScreen_ = false;
    std::uint64_t rewardedShows_ = 0;       // ShowRewardedAd calls passed to the SDK
    std::uint64_t pendingRewardShow_ = 0;   // the show the pending reward action belongs to
};

void RegisterApplovinManager(platform::ComponentRegistry& r);

}  // namespace game

#pragma once
// AdvertisementManager: the base component of every ad-network adapter, and, on its static
// side, the one entry point of the game's ad facade (AdsManager).
//
// Requests (ShowInterstitial, ShowRewardedAd, ShowBanner, HideBanner) go to every handler the
// live adapters registered, in the order registered; with none registered they do nothing.
// Readiness queries choose the network from the settings record: the second network when its
// switch is on, else AppLovin's ad units through the ad-mediation SDK, else false.
//
// Pacing: InterstitialTimer counts down by the frame time while positive (each live adapter
// counts once per frame) and IsCanShowInterstital turns true on the first frame that finds it
// at 0 or below; the frame that takes it there still leaves the flag false. The timer is never
// clamped. It is set when the remote values arrive (int_grace_time) and by the adapters' close
// handlers; setting it above 0 turns the flag false at once.
//
// All of it, static state included, belongs to the game thread. A destroyed adapter takes its
// handlers out of the lists.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/RemoteConfigValues.h"

namespace platform {
class AdMediationSdk;
class ComponentRegistry;
class SecondAdNetwork;
}  // namespace platform

namespace game {

using Action = std::function<void()>;

// A multicast list of actions: Add appends, Run calls every member in the order added; an
// empty list (or an empty member) is valid and does nothing.
class ActionList {
public:
    void Add(Action action) { actions_.push_back(std::move(action)); }
    void Run() const;
    void Clear() { actions_.clear(); }
    bool empty() const { return actions_.empty(); }
    std::size_t size() const { return actions_.size(); }

private:
    std::vector<Action> actions_;
};

class AdvertisementManager : public platform::Component {
public:
    using ShowInterstitialHandler = std::function<void(Action start, Action finish, Action failed)>;
    using ShowRewardedHandler = std::function<void(Action start, Action finish, Action failed, Action success)>;
    using BannerHandler = std::function<void()>;

    // Requests of the facade; each action may be empty.
    static void ShowInterstitial(Action OnStartAdEvent, Action OnFinishAdEvent, Action OnFailedAdEvent);
    static void ShowRewardedAd(Action OnStartAdEvent, Action OnFinishAdEvent, Action OnFailedAdEvent,
                               Action OnFinishRewardedVideoWithSuccessEvent);
    static void ShowBanner();
    static void HideBanner();
    static bool IsInterstitialdAdReady();
    static bool IsRewardedAdReady();

    // Seconds left before an interstitial may show (0 or below once it may).
    static double InterstitialTimer() { return interstitialTimer_; }
    static bool IsBannerActive() { return isBannerActive_; }
    static bool IsCanShowInterstital() { return isCanShowInterstital_; }
    // The settings record fetched when the last adapter was created.
    static const BrindleSDKSettings& settings() { return settings_; }

    // Registered handlers of all four lists together, for checks that they stay bounded.
    static std::size_t registeredHandlerCount();
    // Back to the start of a run: timer 0, flags false, no handlers, no SDKs, an all-off record.
    static void ResetStaticState();

    // Fetches the settings and subscribes to the remote values.
    void Awake() override;
    // The countdown.
    void Update() override;
    // Takes this adapter's handlers and subscription out.
    void OnDestroy() override;

    void SetInterstitialTimer(double time);
    void SetIsBannerActive(bool isActive);
    // 64 decimal digits; a fresh text every call. On the fixed clock (headless and scripted runs)
    // they come from the world's random numbers, so a run stays a function of its seed; in play
    // from the system's entropy, so that every install and every start has its own id.
    std::string GenerateUserID();

    int interstitialRetryAttempt = 0;  // consecutive failed interstitial loads
    int rewardedRetryAttempt = 0;      // consecutive failed rewarded loads
    std::size_t pendingFinishCount() const { return OnFinishAdEventHandler.size(); }
    std::size_t pendingRewardCount() const { return OnFinishRewardedVideoWithSuccessEventHandler.size(); }

protected:
    // Takes this adapter's handlers and remote-values subscription out (it stays counted as live).
    void Unregister();
    void RegisterShowInterstitial(ShowInterstitialHandler handler);
    void RegisterShowRewarded(ShowRewardedHandler handler);
    void RegisterShowBanner(BannerHandler handler);
    void RegisterHideBanner(BannerHandler handler);

    ActionList OnFinishAdEventHandler;                       // pending finish actions
    ActionList OnFinishRewardedVideoWithSuccessEventHandler; // pending reward action (at most one)

private:
    template <class H>
    struct Registered {
        const AdvertisementManager* owner;
        H handler;
    };

    static inline std::vector<Registered<ShowInterstitialHandler>> OnShowInterstitialEventHandler;
    static inline std::vector<Registered<ShowRewardedHandler>> OnShowRewardedVideoEventHandler;
    static inline std::vector<Registered<BannerHandler>> OnShowBannerEventHandler;
    static inline std::vector<Registered<BannerHandler>> OnHideBannerEventHandler;
    static inline double interstitialTimer_ = 0.0;
    static inline bool isBannerActive_ = false;
    static inline bool isCanShowInterstital_ = false;
    static inline BrindleSDKSettings settings_;
    static inline platform::AdMediationSdk* sdk_ = nullptr;           // of the last adapter created
    static inline platform::SecondAdNetwork* secondNetwork_ = nullptr;
    static inline int liveAdapters_ = 0;  // created and not yet destroyed; at 0 the SDK pointers go

    RemoteConfigValues::Subscription remoteSubscription_ = 0;
    bool counted_ = false;
};

}  // namespace game

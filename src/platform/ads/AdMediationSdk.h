#pragma once
// The ad-mediation SDK: the operations and events the game's ad adapter uses.
//
// Threading. An implementation may do its work (initialisation, loads, showing, timers) on a
// thread of its own, but it never calls a handler there: every event it raises is queued, and the
// queue is drained by DeliverPending, which the game thread calls at one fixed point of each frame
// (before the frame updates). Handlers therefore run only on the game thread, inside
// DeliverPending, in the order their events were queued. Operations may be called only from the
// game thread and return at once; none of them calls a handler before returning.
//
// Determinism. In a headless run which events a DeliverPending call delivers must be a function of
// the calls made so far and of the game time passed in, never of thread timing: an implementation
// stamps each event with the game time at which it is due, and a call delivers (waiting for the
// worker if need be) exactly the events due at or before `now`.
//
// Subscriptions add: subscribing the same event twice runs both handlers. There is no unsubscribe;
// the adapter subscribes once per run.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace platform {

enum class AdFormat { Interstitial, Rewarded, Banner };

// "INTER", "REWARDED" or "BANNER": the format text carried in AdInfo::adFormat.
inline std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::Banner: return "BANNER";
    }
    return "UNKNOWN";
}

// What the SDK tells about one ad with its events.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;     // AdFormatName of the ad's format
    std::string networkName;  // the network that served the ad
    std::string placement;    // "" when shown without a placement
    double revenue = 0.0;     // US dollars; meaningful in revenue-paid events
};

// The SDK's error codes; the adapter logs them by name (AdErrorCodeName).
enum class AdErrorCode {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
};

// "NoFill", "NetworkError", ...: the code's enumerator name.
inline std::string_view AdErrorCodeName(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::Unspecified: return "Unspecified";
        case AdErrorCode::NoFill: return "NoFill";
        case AdErrorCode::AdLoadFailed: return "AdLoadFailed";
        case AdErrorCode::AdDisplayFailed: return "AdDisplayFailed";
        case AdErrorCode::NetworkError: return "NetworkError";
        case AdErrorCode::NetworkTimeout: return "NetworkTimeout";
        case AdErrorCode::NoNetwork: return "NoNetwork";
        case AdErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
        case AdErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
    }
    return "Unspecified";
}

struct AdErrorInfo {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;  // free text from the network; not logged by the adapter
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = true;
};

enum class BannerPosition { BottomCenter };

// The events a format can raise; not every format raises every kind (banners are never
// displayed/hidden/rewarded, interstitials raise no Displayed/Clicked/RewardEarned here).
enum class AdEventKind {
    Loaded,         // unit, info
    LoadFailed,     // unit, error
    DisplayFailed,  // unit, error, info
    Displayed,      // unit, info
    Clicked,        // unit, info
    Hidden,         // unit, info: the full-screen ad was closed
    RewardEarned,   // unit, reward, info: at most once per shown rewarded ad, normally before its Hidden
    RevenuePaid,    // unit, info (revenue set)
};

// One event as a handler sees it. Fields that the kind does not carry are left empty.
struct AdEvent {
    AdFormat format = AdFormat::Interstitial;
    AdEventKind kind = AdEventKind::Loaded;
    // Which show an event of a shown ad answers: the n-th Show call of its format (counted
    // from 1 per SDK object) has show id n. 0 on load events and when the SDK cannot tell;
    // the adapter then takes the event as belonging to the latest show.
    std::uint64_t showId = 0;
    std::string adUnitId;
    AdInfo info;
    AdErrorInfo error;
    AdReward reward;
};

using AdEventHandler = std::function<void(const AdEvent&)>;
using SdkInitializedHandler = std::function<void(const SdkConfiguration&)>;

class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;

    // Privacy flags, set before InitializeSdk.
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;

    // Raised once, through DeliverPending, after InitializeSdk has finished.
    virtual void SubscribeSdkInitialized(SdkInitializedHandler handler) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    // The key is a secret: implementations never log or store it.
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // Begins initialisation without an ad unit list; returns at once.
    virtual void InitializeSdk() = 0;

    virtual void Subscribe(AdFormat format, AdEventKind kind, AdEventHandler handler) = 0;

    // Each load ends in exactly one Loaded or LoadFailed event for that unit.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    // True only while a loaded interstitial of that unit can be shown.
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    // Each show ends in a Hidden or a DisplayFailed event; "" means no placement / custom data.
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                  const std::string& customData = {}) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    // As ShowInterstitial; RewardEarned comes at most once per shown ad.
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                                const std::string& customData = {}) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, const glm::vec4& color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    // Game thread only: runs the handlers of every queued event due at or before `now` (game
    // seconds since the run began), in queue order. Handlers may call the operations above;
    // events those calls raise are queued, never delivered within the same call.
    virtual void DeliverPending(double now) = 0;
};

}  // namespace platform

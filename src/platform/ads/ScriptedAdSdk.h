#pragma once
// ScriptedAdSdk: an ad-mediation SDK for tests, whose events come from a script instead of a
// network. The game thread makes the SDK calls (recorded in calls()); a test or a driver on
// any thread decides what happens and queues the events, which DeliverPending hands to the
// handlers on the game thread, in due-time order (queue order among equal times).
//
//   ScriptedAdSdk sdk;                      // InitializeSdk queues the SDK-initialised event
//   sdk.CompleteLoad(AdFormat::Rewarded);   // ready, and a Loaded event for the next frame
//   ... adapter shows the ad ...
//   sdk.Reward();                           // RewardEarned of the latest rewarded show
//   sdk.Close(AdFormat::Rewarded);          // Hidden of the latest rewarded show
//
// Loads: a load while that format is already loading or ready is ignored (no second event).
// A show makes the format not ready and gives the show the next show id of its format.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/AdMediationSdk.h"

namespace platform {

class ScriptedAdSdk : public AdMediationSdk {
public:
    ScriptedAdSdk() = default;

    // --- the SDK (game thread) ---
    void SetHasUserConsent(bool consent) override;
    void SetIsAgeRestrictedUser(bool restricted) override;
    void SetDoNotSell(bool doNotSell) override;
    void SubscribeSdkInitialized(SdkInitializedHandler handler) override;
    void SetUserId(const std::string& userId) override;
    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;
    void Subscribe(AdFormat format, AdEventKind kind, AdEventHandler handler) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                          const std::string& customData) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                        const std::string& customData) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, const glm::vec4& color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DeliverPending(double now) override;

    // --- the script (any thread) ---
    // Whether InitializeSdk queues the SDK-initialised event by itself (default true).
    void SetAutoInitialize(bool autoInitialize);
    void QueueSdkInitialized(double delay = 0.0);
    // Queues `event`, due `delay` seconds after the time of the latest DeliverPending.
    void Queue(AdEvent event, double delay = 0.0);
    // The format's pending load succeeds (ready now, Loaded queued) or fails (LoadFailed).
    void CompleteLoad(AdFormat format, double delay = 0.0);
    void FailLoad(AdFormat format, AdErrorCode code, double delay = 0.0);
    // Events of the latest show of `format`.
    void FailDisplay(AdFormat format, AdErrorCode code, double delay = 0.0);
    void Display(AdFormat format, double delay = 0.0);
    void Click(AdFormat format, double delay = 0.0);
    void Close(AdFormat format, double delay = 0.0);
    void Reward(double delay = 0.0);
    void PayRevenue(AdFormat format, double revenue, std::string networkName = "LocalNetwork",
                    std::string placement = "", double delay = 0.0);
    // Makes a format ready (or not) without any event.
    void SetReady(AdFormat format, bool ready);
    // Whether calls() keeps every call (default true; a soak turns it off).
    void SetRecordCalls(bool record);

    // --- what happened ---
    std::vector<std::string> calls() const;
    std::string userId() const;
    std::string sdkKey() const;
    bool loading(AdFormat format) const;
    std::uint64_t loadCount(AdFormat format) const;
    std::uint64_t showCount(AdFormat format) const;   // also the latest show id
    std::string unitOf(AdFormat format) const;        // the unit of the latest call for the format
    bool bannerVisible() const;
    std::size_t subscriberCount() const;              // event handlers, SDK-initialised included
    std::size_t queuedCount() const;
    std::uint64_t deliveredCount() const;
    // Whether a RewardEarned event of that rewarded show id has been delivered.
    bool rewardDelivered(std::uint64_t showId) const;

private:
    struct Queued {
        double due;
        std::uint64_t order;
        bool sdkInitialized;
        AdEvent event;
    };
    struct FormatState {
        bool loading = false;
        bool ready = false;
        std::uint64_t loads = 0;
        std::uint64_t shows = 0;
        std::string unit;
    };

    void Record(std::string call);
    void QueueLocked(AdEvent event, double delay, bool sdkInitialized = false);
    void LoadLocked(AdFormat format, const std::string& unit);
    void ShowLocked(AdFormat format, const std::string& unit, const std::string& placement);
    AdEvent EventOfShow(AdFormat format, AdEventKind kind) const;
    FormatState& state(AdFormat format) { return formats_[static_cast<int>(format)]; }
    const FormatState& state(AdFormat format) const { return formats_[static_cast<int>(format)]; }

    mutable std::mutex mutex_;
    std::vector<Queued> queue_;
    std::uint64_t nextOrder_ = 0;
    double now_ = 0.0;
    bool autoInitialize_ = true;
    bool recordCalls_ = true;
    std::vector<std::string> calls_;
    std::string userId_;
    std::string sdkKey_;
    std::array<FormatState, 3> formats_;
    bool bannerVisible_ = false;
    std::uint64_t delivered_ = 0;
    std::set<std::uint64_t> rewardsDelivered_;

    // Game thread only.
    std::vector<SdkInitializedHandler> initializedHandlers_;
    std::map<std::pair<AdFormat, AdEventKind>, std::vector<AdEventHandler>> handlers_;
};

}  // namespace platform

#pragma once
// LocalAdNetwork: the ad-mediation SDK the game plays with on this machine. It serves
// interstitial, rewarded and banner ads of its own, with the fill rate, latencies, error code,
// watch time and revenue of its LocalAdNetworkSettings.
//
// Its work is done by a worker thread (without worker threads, platform/core/BackgroundWork.h,
// by DeliverPending itself, which then always finds every answer ready): every operation queues a request stamped with the game
// time of the last DeliverPending call (the frame's time), and the worker turns the requests,
// in order, into events due at a game time (a load is due `latency` seconds later; a shown
// rewarded ad's reward `watch` seconds after it appeared; draws for fill and display failure
// come from its own generator seeded by `seed`). DeliverPending(now) asks the worker for every
// event due by `now` and runs the handlers on the calling (game) thread. With waitForWorker
// it waits for that answer, so which events arrive in which frame depends only on the calls
// and the game time, never on thread timing; without it a slow worker's events arrive later.
// A frame with nothing to ask (no request since the last answer) and nothing due yet (the
// worker's earliest scheduled event is still ahead) asks nothing: no hand-off to the worker.
//
// Life of a full-screen ad: Load -> Loaded (ready) -> Show -> Displayed and RevenuePaid ->
// (after `watch` seconds, rewarded only) RewardEarned -> CloseAd -> Hidden. Show makes the ad
// not ready at once; CloseAd before the watch time gives no reward. A show with nothing ready
// or while another full-screen ad is up ends in DisplayFailed. Loads before the SDK has
// initialised fail. The ad on screen is drawn by LocalAdOverlay (its close button calls
// CloseAd).
//
// Banner: CreateBanner loads it (Loaded or LoadFailed after `latency`); it is on screen while
// it is loaded and shown (a show asked for before the load counts once it has loaded); each
// load pays one impression (RevenuePaid) when it first shows.
//
// Game thread only, except the worker's own work; the destructor stops the worker and drops
// what was not delivered. The SDK key is kept, never logged or written anywhere.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads/AdMediationSdk.h"
#include "platform/ads/LocalAdNetworkSettings.h"

namespace platform {

class OutsideTiming;

class LocalAdNetwork : public AdMediationSdk {
public:
    // The full-screen ad the player sees (or is about to see).
    struct FullScreenAd {
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        std::string placement;
        double shownAt = 0.0;    // game time of the show request
        bool displayed = false;  // its Displayed event has been delivered: it is on screen
        std::uint64_t showId = 0;  // AdEvent::showId of its events
    };

    explicit LocalAdNetwork(LocalAdNetworkSettings settings = {});
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    void SetHasUserConsent(bool consent) override { consent_ = consent; }
    void SetIsAgeRestrictedUser(bool restricted) override { ageRestricted_ = restricted; }
    void SetDoNotSell(bool doNotSell) override { doNotSell_ = doNotSell; }
    void SubscribeSdkInitialized(SdkInitializedHandler handler) override;
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
    void InitializeSdk() override;
    void Subscribe(AdFormat format, AdEventKind kind, AdEventHandler handler) override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                          const std::string& customData = {}) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                        const std::string& customData = {}) override;

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, const glm::vec4& color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void DeliverPending(double now) override;

    // The player's side (the overlay; tests).
    // The full-screen ad requested or on screen, or null.
    const FullScreenAd* fullScreenAd() const { return fullScreenAd_ ? &*fullScreenAd_ : nullptr; }
    // Game time from which the ad on screen may be closed (and a rewarded ad has rewarded).
    double watchEndsAt() const;
    // Closes the full-screen ad on screen (its close button): Hidden follows, and no reward
    // when the watch time has not passed. Does nothing when no ad is on screen.
    void CloseAd();
    // A tap on the ad on screen (Clicked), or on the banner.
    void ClickAd();
    void ClickBanner();
    // The banner that is on screen (loaded and shown), or null.
    std::optional<std::string> bannerOnScreen() const;
    // Whether a banner is on screen (bannerOnScreen without copying its name).
    bool bannerShown() const;
    glm::vec4 bannerColor() const;

    // What the game told the SDK, for tests.
    bool hasUserConsent() const { return consent_; }
    bool isAgeRestrictedUser() const { return ageRestricted_; }
    bool doNotSell() const { return doNotSell_; }
    const std::string& userId() const { return userId_; }
    bool hasSdkKey() const { return !sdkKey_.empty(); }
    const LocalAdNetworkSettings& settings() const { return settings_; }
    // Game time stamped on requests: the `now` of the last DeliverPending.
    double now() const { return now_; }

    // Decides how many finished events each DeliverPending delivers (a recorded session notes
    // it, a replay repeats it; see OutsideTiming.h); null: all that are finished. Set before
    // the first frame.
    void SetOutsideTiming(OutsideTiming* outside) { outside_ = outside; }

    // Runs on the worker before each request it takes (tests slow the worker down with it).
    // Set before the first operation.
    void SetWorkerHook(std::function<void()> hook) { workerHook_ = std::move(hook); }

private:
    enum class Op { Initialize, Load, Show, Close, Click, BannerImpression, Tick };
    struct Request {
        Op op = Op::Tick;
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        std::string placement;
        double time = 0.0;
        std::uint64_t id = 0;  // show id of Show / Close / Click; tick number of Tick
        std::optional<AdErrorCode> refusal;  // Show: why the game side refused it
    };
    // One event on its way to the game thread.
    struct Delivery {
        bool sdkInitialized = false;  // else `event`
        AdEvent event;
    };
    struct Scheduled {
        double due = 0.0;
        std::uint64_t order = 0;
        Delivery delivery;
    };
    struct Banner {
        bool loaded = false;
        bool shown = false;
        bool paid = false;  // this load's impression has been paid
        glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    };
    using UnitKey = std::pair<AdFormat, std::string>;
    // The banner on screen and, when `unit` is given, its unit's name; null when none is.
    const Banner* ShownBanner(const std::string** unit) const;

    static Request MakeRequest(Op op, AdFormat format, std::string adUnitId, std::string placement, double time,
                               std::uint64_t id = 0);
    void Post(Request request);
    // The events DeliverPending hands over after posting tick `tick`.
    std::vector<Delivery> TakeFinished(std::uint64_t tick);
    std::vector<Delivery> TakeAsDecided(std::uint64_t tick);
    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    bool NothingToAsk(double now);
    void Show(AdFormat format, const std::string& adUnitId, const std::string& placement);
    void Apply(const Delivery& d);
    void Dispatch(const Delivery& d);
    void PayBannerIfShown(const std::string& adUnitId);

    // Worker side.
    void Run();
    void WorkInbox();  // works the requests queued so far, in order
    void Work(const Request& r);
    void WorkLoad(const Request& r);
    void WorkShow(const Request& r);
    void WorkClose(const Request& r);
    void WorkTick(const Request& r);
    void Schedule(double due, Delivery d);
    void Schedule(double due, AdEvent e);
    AdEvent MakeEvent(AdFormat format, AdEventKind kind, const std::string& adUnitId,
                      const std::string& placement = {}, std::uint64_t showId = 0) const;
    double Draw();  // uniform in [0, 1)

    const LocalAdNetworkSettings settings_;
    bool consent_ = false;
    bool ageRestricted_ = false;
    bool doNotSell_ = false;
    std::string userId_;
    std::string sdkKey_;
    bool initializeRequested_ = false;

    // Game thread state.
    std::vector<SdkInitializedHandler> initializedHandlers_;
    std::map<std::pair<AdFormat, AdEventKind>, std::vector<AdEventHandler>> handlers_;
    std::map<UnitKey, bool> loaded_;
    std::optional<FullScreenAd> fullScreenAd_;
    std::map<std::string, Banner> banners_;
    std::map<AdFormat, std::uint64_t> shows_;  // Show calls so far, per format
    std::uint64_t ticks_ = 0;
    bool postedSinceTick_ = false;  // a request has been queued since the last tick
    double now_ = 0.0;
    std::function<void()> workerHook_;
    OutsideTiming* outside_ = nullptr;

    // Worker state (touched by the worker only).
    std::uint64_t rng_;
    std::optional<double> initializedAt_;
    std::vector<Scheduled> schedule_;
    std::uint64_t order_ = 0;
    struct PendingReward {
        std::uint64_t showId;
        std::uint64_t order;
    };
    std::optional<PendingReward> reward_;

    // Shared, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable answered_;
    std::deque<Request> inbox_;
    std::vector<Delivery> outbox_;
    std::uint64_t answeredTick_ = 0;
    double nextDue_ = 0.0;  // after the answered tick: the earliest event still scheduled (or infinity)
    bool stopping_ = false;
    std::thread worker_;  // last: starts once everything above is built
};

}  // namespace platform

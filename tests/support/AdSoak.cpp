#include "AdSoak.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <random>
#include <thread>

#include "AdRecorders.h"
#include "AdTestWorld.h"
#include "ads/AdsManager.h"
#include "platform/ads/ScriptedAdSdk.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/store/ProgressStore.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/ApplovinManager.h"
#include "publisher/BrindleSDK.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/RemoteConfigValues.h"

namespace testing_support {
namespace {

using platform::AdErrorCode;
using platform::AdEvent;
using platform::AdEventKind;
using platform::AdFormat;

// Counts entries and notes any written off the game thread; keeps nothing.
class CheckingLog : public platform::Log {
public:
    CheckingLog(std::thread::id game, AdSoakCounts& counts) : game_(game), counts_(counts) {}
    using Log::Write;
    void Write(platform::LogLevel, std::string_view, std::string_view) override {
        if (std::this_thread::get_id() != game_) ++counts_.offThreadCalls;
        ++counts_.logEntries;
    }

private:
    std::thread::id game_;
    AdSoakCounts& counts_;
};

// Decides, between frames and on its own thread, what the SDK does next.
class Driver {
public:
    Driver(platform::ScriptedAdSdk& sdk, std::uint64_t seed, AdSoakCounts& counts)
        : sdk_(sdk), random_(seed), counts_(counts) {}

    void Turn() {
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
            ResolveLoad(f);
            FollowShows(f);
        }
        Stray();
    }

private:
    double Delay(double maxSeconds) { return std::uniform_real_distribution<double>(0.0, maxSeconds)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

    AdErrorCode Code() {
        static constexpr AdErrorCode kCodes[] = {AdErrorCode::NoFill, AdErrorCode::NetworkError,
                                                 AdErrorCode::NetworkTimeout, AdErrorCode::AdLoadFailed};
        return kCodes[std::uniform_int_distribution<int>(0, 3)(random_)];
    }

    // A load ends after a random wait in a fill or a failure, sometimes reported twice.
    void ResolveLoad(AdFormat f) {
        if (!sdk_.loading(f) || !Chance(0.05)) return;
        const double delay = Delay(0.5);
        if (Chance(0.75)) {
            sdk_.CompleteLoad(f, delay);
        } else {
            sdk_.FailLoad(f, Code(), delay);
            ++counts_.loadFailuresSent;
        }
        if (Chance(0.03)) Duplicate(f, sdk_.loading(f) ? AdEventKind::LoadFailed : AdEventKind::Loaded, delay + Delay(1));
    }

    void Duplicate(AdFormat f, AdEventKind kind, double delay) {
        AdEvent e;
        e.format = f;
        e.kind = kind;
        e.showId = kind == AdEventKind::Loaded || kind == AdEventKind::LoadFailed ? 0 : sdk_.showCount(f);
        e.error.code = AdErrorCode::NoFill;
        sdk_.Queue(e, delay);
        ++counts_.duplicateEventsSent;
    }

    // Every new show gets its whole life scripted at once: display or display failure, a
    // reward (rewarded only; sometimes late, after the close), revenue and the close.
    void FollowShows(AdFormat f) {
        std::uint64_t& seen = shows_[f];
        const std::uint64_t shows = sdk_.showCount(f);
        for (; seen < shows; ++seen) {
            if (Chance(0.1)) {
                sdk_.FailDisplay(f, AdErrorCode::AdDisplayFailed, Delay(0.3));
                ++counts_.displayFailuresSent;
                continue;
            }
            sdk_.Display(f, Delay(0.2));
            if (Chance(0.1)) sdk_.Click(f, Delay(1));
            const double close = 0.5 + Delay(4);
            if (f == AdFormat::Rewarded && Chance(0.7)) {
                const bool late = Chance(0.15);
                const double at = late ? close + Delay(1) : Delay(close);
                sdk_.Reward(at);
                ++counts_.rewardEventsSent;
                if (late) ++counts_.lateRewardsSent;
                if (Chance(0.1)) Duplicate(f, AdEventKind::RewardEarned, at + Delay(1));
            }
            sdk_.PayRevenue(f, 0.001 + Delay(0.02), "LocalNetwork", "", Delay(close));
            sdk_.Close(f, close);
            if (Chance(0.05)) Duplicate(f, AdEventKind::Hidden, close + Delay(1));
        }
    }

    // Now and then an event nobody asked for: a reward of an old show, a banner event.
    void Stray() {
        if (!Chance(0.002)) return;
        AdEvent e;
        const int kind = std::uniform_int_distribution<int>(0, 2)(random_);
        if (kind == 0) {
            e.format = AdFormat::Rewarded;
            e.kind = AdEventKind::RewardEarned;
            const std::uint64_t shows = sdk_.showCount(AdFormat::Rewarded);
            e.showId = shows > 1 ? std::uniform_int_distribution<std::uint64_t>(1, shows - 1)(random_) : 0;
            if (e.showId == 0) return;
        } else {
            e.format = AdFormat::Banner;
            e.kind = kind == 1 ? AdEventKind::RevenuePaid : AdEventKind::LoadFailed;
            e.info.revenue = 0.0005;
        }
        sdk_.Queue(e, Delay(2));
        ++counts_.strayEventsSent;
    }

    platform::ScriptedAdSdk& sdk_;
    std::mt19937_64 random_;
    AdSoakCounts& counts_;
    std::map<AdFormat, std::uint64_t> shows_;
};

// Runs the driver's turns on its own thread, one per frame, while the game thread waits.
class DriverThread {
public:
    explicit DriverThread(Driver& driver) : driver_(driver), thread_([this] { Run(); }) {}
    ~DriverThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void Turn() {
        std::unique_lock lock(mutex_);
        ++asked_;
        cv_.notify_all();
        cv_.wait(lock, [&] { return done_ == asked_; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            cv_.wait(lock, [&] { return stop_ || asked_ > done_; });
            if (stop_) return;
            driver_.Turn();
            done_ = asked_;
            cv_.notify_all();
        }
    }

    Driver& driver_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::uint64_t asked_ = 0, done_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

// One ShowRewardAd request and what became of it.
struct Request {
    std::uint64_t showId = 0;  // 0: not shown
    int callbacks = 0;
};

// A player who asks for a rewarded ad now and then.
class SoakPlayer : public platform::Component {
public:
    platform::Ref<game::AdsManager> ads;
    platform::ScriptedAdSdk* sdk = nullptr;
    AdSoakCounts* counts = nullptr;
    std::thread::id gameThread;
    std::mt19937_64 random{7};
    std::vector<std::unique_ptr<Request>>* requests = nullptr;

    void Update() override {
        if (!std::bernoulli_distribution(0.01)(random)) return;
        requests->push_back(std::make_unique<Request>());
        Request* r = requests->back().get();
        ++counts->rewardRequests;
        const std::uint64_t before = sdk->showCount(AdFormat::Rewarded);
        ads->ShowRewardAd([this, r] { OnReward(*r); });
        if (sdk->showCount(AdFormat::Rewarded) > before) {
            r->showId = sdk->showCount(AdFormat::Rewarded);
            ++counts->rewardedShows;
        }
    }

    void OnReward(Request& r) {
        if (std::this_thread::get_id() != gameThread) ++counts->offThreadCalls;
        ++counts->rewardCallbacks;
        if (++r.callbacks > 1) ++counts->callbacksTwice;
        if (r.showId == 0 || !sdk->rewardDelivered(r.showId)) ++counts->callbacksWithoutReward;
    }
};

game::BrindleSDKSettings SoakSettings() {
    game::BrindleSDKSettings s;
    s.EventAnalytics = true;
    s.Attribution = true;
    s.Applovin = true;
    s.maxSDKKey = "soak-key";
    s.applovinInterstitialAndroidAdUnit = "int";
    s.applovinRewardedVideoAndroidAdUnit = "rv";
    s.applovinBannerAndroidAdUnit = "banner";
    return s;
}

// Analytics and attribution that only count (a long soak must not keep every event).
struct CountingAnalytics : platform::AnalyticsService {
    std::uint64_t events = 0;
    void LogEvent(const std::string&, const std::vector<platform::AnalyticsParameter>&) override { ++events; }
};
struct CountingAttribution : platform::AttributionService {
    std::uint64_t records = 0;
    void TrackAdRevenue(const platform::AttributionAdRevenue&) override { ++records; }
    void TrackEvent(const platform::AttributionEvent&) override {}
};

}  // namespace

AdSoakCounts RunAdSoak(long long frames, std::uint64_t seed) {
    AdSoakCounts counts;
    counts.frames = frames;
    ResetAdState();
    game::InstallBrindleSDKSettings(SoakSettings());
    CountingAnalytics analytics;
    CountingAttribution attribution;
    game::BrindleSDK::SetAnalyticsService(&analytics);
    game::BrindleSDK::SetAttributionService(&attribution);
    game::RemoteConfigValues::int_grace_level = 2;
    game::RemoteConfigValues::cooldown_between_INTs = 3.0;
    game::RemoteConfigValues::cooldown_after_RVs = 1.5;

    const std::thread::id gameThread = std::this_thread::get_id();
    platform::ScriptedAdSdk sdk;
    sdk.SetRecordCalls(false);
    CheckingLog log(gameThread, counts);
    auto store = platform::MakeMemoryStore();
    platform::ManualInput input;
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    std::vector<std::unique_ptr<Request>> requests;
    {
        platform::WorldServices services;
        services.store = store.get();
        services.input = &input;
        services.audio = &audio;
        services.haptics = &haptics;
        services.log = &log;
        services.ads = &sdk;
        services.seed = seed;
        platform::World world(services);
        platform::GameObject& publisher = world.persistentScene().CreateObject("BrindleSDK");
        auto& adapter = publisher.AddComponent<game::ApplovinManager>();
        world.RequestScene(2, "soak level", [&](platform::Scene& s) {
            auto& ads = s.CreateObject("Ads").AddComponent<game::AdsManager>();
            auto& player = s.CreateObject("Player").AddComponent<SoakPlayer>();
            player.ads = platform::Ref<game::AdsManager>(&ads);
            player.sdk = &sdk;
            player.counts = &counts;
            player.gameThread = gameThread;
            player.random.seed(seed ^ 0x9e3779b97f4a7c15ull);
            player.requests = &requests;
        });

        Driver driver(sdk, seed, counts);
        DriverThread thread(driver);
        for (long long f = 0; f < frames; ++f) {
            thread.Turn();
            world.Frame(platform::GameTime::kFixedFrameTime);
            counts.maxRegisteredHandlers =
                std::max(counts.maxRegisteredHandlers, game::AdvertisementManager::registeredHandlerCount());
            counts.maxPendingFinish = std::max(counts.maxPendingFinish, adapter.pendingFinishCount());
            counts.maxPendingReward = std::max(counts.maxPendingReward, adapter.pendingRewardCount());
            counts.maxRemoteSubscribers =
                std::max(counts.maxRemoteSubscribers, game::RemoteConfigValues::subscriberCount());
            if (f % 64 == 0) {
                counts.maxSdkSubscribers = std::max(counts.maxSdkSubscribers, sdk.subscriberCount());
                counts.maxQueuedEvents = std::max(counts.maxQueuedEvents, sdk.queuedCount());
            }
        }
        counts.interstitialShows = sdk.showCount(AdFormat::Interstitial);
        counts.loadsAsked = sdk.loadCount(AdFormat::Interstitial) + sdk.loadCount(AdFormat::Rewarded);
        counts.eventsDelivered = sdk.deliveredCount();
        world.Shutdown();
    }
    ResetAdState();
    return counts;
}

void PrintAdSoakCounts(const AdSoakCounts& c, std::ostream& out) {
    out << "ad soak: " << c.frames << " frames\n"
        << "  rewarded requests " << c.rewardRequests << ", shown " << c.rewardedShows << ", reward callbacks "
        << c.rewardCallbacks << "\n"
        << "  interstitials shown " << c.interstitialShows << ", loads " << c.loadsAsked << ", events delivered "
        << c.eventsDelivered << ", log entries " << c.logEntries << "\n"
        << "  sent: rewards " << c.rewardEventsSent << " (late " << c.lateRewardsSent << "), duplicates "
        << c.duplicateEventsSent << ", strays " << c.strayEventsSent << ", load failures " << c.loadFailuresSent
        << ", display failures " << c.displayFailuresSent << "\n"
        << "  faults: callbacks twice " << c.callbacksTwice << ", callbacks without their reward "
        << c.callbacksWithoutReward << ", off the game thread " << c.offThreadCalls << "\n"
        << "  largest: show/banner handlers " << c.maxRegisteredHandlers << ", SDK subscribers "
        << c.maxSdkSubscribers << ", pending finish " << c.maxPendingFinish << ", pending reward "
        << c.maxPendingReward << ", remote subscribers " << c.maxRemoteSubscribers << ", queued events "
        << c.maxQueuedEvents << "\n";
}

}  // namespace testing_support

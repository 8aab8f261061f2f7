/*
 * Runs the local ad network on a fixed clock and checks which events arrive, in which frame and in
 * what order. Calls made in one frame are answered by DeliverPending in a later one, never inside
 * the call, though state such as readiness or the ad on screen can change at once. AdRun supplies
 * the frames and records the events. The last tests replay one random session with a fast worker,
 * a slow one and none, and expect identical records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/ads/LocalSecondAdNetwork.h"
#include "platform/core/BackgroundWork.h"

using platform::AdErrorCode;
using platform::AdEvent;
using platform::AdEventKind;
using platform::AdFormat;
using platform::LocalAdNetwork;
using platform::LocalAdNetworkSettings;

namespace {

// At 60 frames a second a latency of 0.5 s is 30 frames; the frame counts in the tests follow from
// this.
constexpr double kFrame = 1.0 / 60.0;
const std::string kInter = "inter-unit";
const std::string kRewarded = "rewarded-unit";
const std::string kBanner = "banner-unit";

// One event as the game saw it, with the frame that delivered it.
struct Seen {
    // The frame is part of the record, so comparing two lists also compares when each event
    // arrived.
    long long frame;
    AdFormat format;
    AdEventKind kind;
    AdErrorCode error;
    // Stays 0 for events that belong to no show, such as Loaded.
    std::uint64_t showId = 0;
    bool operator==(const Seen&) const = default;
};

// Drives a network frame by frame on the fixed clock, the way the world does, and records
// every event with its frame.
class AdRun {
public:
    // The handlers capture this, so an AdRun must stay where it was constructed. The worker hook
    // is set before any request is made, so it sees the first one too.
    explicit AdRun(LocalAdNetworkSettings s, std::function<void()> workerHook = nullptr)
        : net(std::make_unique<LocalAdNetwork>(s)) {
        if (workerHook) net->SetWorkerHook(std::move(workerHook));
        net->SubscribeSdkInitialized([this](const platform::SdkConfiguration&) { initializedAt = frame; });
        // Subscribes to 3 formats x 8 kinds, so an unexpected event is recorded as well and can
        // make a test fail.
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
            for (AdEventKind k : {AdEventKind::Loaded, AdEventKind::LoadFailed, AdEventKind::DisplayFailed,
                                  AdEventKind::Displayed, AdEventKind::Clicked, AdEventKind::Hidden,
                                  AdEventKind::RewardEarned, AdEventKind::RevenuePaid})
                net->Subscribe(f, k, [this](const AdEvent& e) {
                    seen.push_back({frame, e.format, e.kind, e.error.code, e.showId});
                    last = e;
                });
    }

    // Starts the frame (the world's delivery point) and returns the network for the frame's calls.
    LocalAdNetwork& Frame() {
        // Counts up before delivering, so events carry the number of the frame that brought them.
        // Time is frame x 1/60 instead of a running sum, which keeps rounding errors from adding
        // up.
        frame += 1;
        net->DeliverPending(double(frame) * kFrame);
        return *net;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Initialises and runs until the SDK says it is ready.
    void Initialize() {
        // The loop gives up at frame 1000, so a network that never becomes ready cannot hang the
        // test.
        net->InitializeSdk();
        while (initializedAt < 0 && frame < 1000) Frame();
    }
    int Count(AdFormat f, AdEventKind k) const {
        int n = 0;
        for (const Seen& s : seen) n += s.format == f && s.kind == k;
        return n;
    }
    // Loads and runs frames until the load has ended; returns whether it filled.
    bool LoadAndWait(AdFormat f, const std::string& unit) {
        // Any new event ends the wait, not just the one for this load, so call it when nothing
        // else is pending. A format other than Interstitial is loaded as rewarded.
        const size_t before = seen.size();
        if (f == AdFormat::Interstitial) net->LoadInterstitial(unit);
        else net->LoadRewardedAd(unit);
        for (int i = 0; i < 1000 && seen.size() == before; ++i) Frame();
        return seen.size() > before && seen.back().kind == AdEventKind::Loaded;
    }

    std::unique_ptr<LocalAdNetwork> net;
    long long frame = 0;
    // -1 until the SDK reports ready, then the frame in which it did.
    long long initializedAt = -1;
    std::vector<Seen> seen;
    AdEvent last;
};

// Initialisation takes 0.1 s, or 6 frames. The display-failure and auto-close settings keep their
// defaults unless a test sets them.
LocalAdNetworkSettings Settings(double fill, double latency, double watch = 1.0) {
    LocalAdNetworkSettings s;
    s.fill = fill;
    s.latency = latency;
    s.initLatency = 0.1;
    s.watch = watch;
    s.revenue = 0.25;
    return s;
}

TEST(LocalAdNetworkTest, InitialisationAndLoadsArriveAfterTheirLatencyInFrames) {
    AdRun run(Settings(1.0, 0.5));
    run.Frame();  // t = 1/60
    run.net->InitializeSdk();
    run.Frames(5);
    EXPECT_EQ(run.initializedAt, -1);
    run.Frame();  // t = 7/60 >= 1/60 + 0.1
    EXPECT_EQ(run.initializedAt, 7);

    run.net->LoadInterstitial(kInter);  // stamped t = 7/60; due at 37/60
    // Reaches frame 36, one short of the due time; the next Frame is the 37th.
    run.Frames(29);
    EXPECT_TRUE(run.seen.empty());
    EXPECT_FALSE(run.net->IsInterstitialReady(kInter));
    run.Frame();
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_EQ(run.seen[0], (Seen{37, AdFormat::Interstitial, AdEventKind::Loaded, AdErrorCode::Unspecified}));
    EXPECT_TRUE(run.net->IsInterstitialReady(kInter));
    EXPECT_FALSE(run.net->IsRewardedAdReady(kInter));  // ready per format and unit
    EXPECT_FALSE(run.net->IsInterstitialReady("other"));
    EXPECT_EQ(run.last.info.adUnitIdentifier, kInter);
    EXPECT_EQ(run.last.info.adFormat, "INTER");
    EXPECT_EQ(run.last.info.networkName, "LocalNetwork");
}

// The worker is asked only in frames that have a request to hand over or an event coming due:
// a load's latency passes without a single hand-off, and its events still arrive on time.
TEST(LocalAdNetworkTest, FramesWithNothingDueAskTheWorkerNothing) {
    // Counted by the hook, so an unchanged value over some frames means that the worker was left
    // alone in them.
    int worked = 0;  // requests the worker has taken, ticks included
    AdRun run(Settings(1.0, 0.5), [&] { ++worked; });
    run.Frame();
    run.net->InitializeSdk();  // stamped t = 1/60; due at 7/60
    // Frame 2 hands over the initialisation request; frames 3 to 6 then have nothing to do until
    // it is due in frame 7.
    run.Frame();
    const int afterInit = worked;
    run.Frames(4);
    EXPECT_EQ(worked, afterInit);
    run.Frame();
    EXPECT_EQ(run.initializedAt, 7);

    run.net->LoadInterstitial(kInter);  // stamped t = 7/60; due at 37/60
    run.Frame();
    const int afterLoad = worked;
    // Frames 9 to 36: the load was handed over in frame 8 and comes due in frame 37.
    run.Frames(28);
    EXPECT_EQ(worked, afterLoad);
    EXPECT_TRUE(run.seen.empty());
    run.Frame();
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_EQ(run.seen[0].frame, 37);
    run.Frames(60);
    EXPECT_EQ(worked, afterLoad + 1);  // only the tick of frame 37
}

// 20 rounds with two loads each make 40 loads. Every one must end in a single event, even though
// the 12-frame latency keeps many in flight together.
TEST(LocalAdNetworkTest, FillRateDecidesLoadedOrFailedExactlyOncePerLoad) {
    const struct {
        double fill;
        AdErrorCode error;
        int loaded, failed;
    } cases[] = {
        {1.0, AdErrorCode::NoFill, 40, 0},
        {0.0, AdErrorCode::NoFill, 0, 40},
        {0.0, AdErrorCode::NetworkError, 0, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << " error " << platform::AdErrorCodeName(c.error));
        LocalAdNetworkSettings s = Settings(c.fill, 0.2);
        s.error = c.error;
        AdRun run(s);
        run.Initialize();
        for (int i = 0; i < 20; ++i) {  // overlapping loads of both formats
            run.net->LoadInterstitial(kInter);
            run.net->LoadRewardedAd(kRewarded);
            run.Frame();
        }
        // Far more than the 12 frames the last load needs, so a duplicate event would also have
        // time to appear.
        run.Frames(60);
        auto both = [&](AdEventKind k) { return run.Count(AdFormat::Interstitial, k) + run.Count(AdFormat::Rewarded, k); };
        EXPECT_EQ(both(AdEventKind::Loaded), c.loaded);
        EXPECT_EQ(both(AdEventKind::LoadFailed), c.failed);
        EXPECT_EQ(run.net->IsInterstitialReady(kInter), c.loaded > 0);
        for (const Seen& e : run.seen)
            if (e.kind == AdEventKind::LoadFailed) {
                EXPECT_EQ(e.error, c.error);
            }
    }
}

// With 400 draws at 0.5 the mean is 200 and the standard deviation 10, so the limits of 150 and
// 250 lie five deviations out. The first check makes sure that no load was lost or answered twice.
TEST(LocalAdNetworkTest, HalfFillRateFillsAboutHalfTheLoads) {
    AdRun run(Settings(0.5, 0.0));
    run.Initialize();
    for (int i = 0; i < 400; ++i) {
        run.net->LoadRewardedAd(kRewarded);
        run.Frame();
    }
    run.Frame();
    const int loaded = run.Count(AdFormat::Rewarded, AdEventKind::Loaded);
    EXPECT_EQ(loaded + run.Count(AdFormat::Rewarded, AdEventKind::LoadFailed), 400);
    EXPECT_GT(loaded, 150);
    EXPECT_LT(loaded, 250);
}

// InitializeSdk is never called here. The failure arrives in the next frame, without waiting out
// the 0.5 s latency.
TEST(LocalAdNetworkTest, LoadsBeforeInitialisationFail) {
    AdRun run(Settings(1.0, 0.5));
    run.Frame();
    run.net->LoadInterstitial(kInter);
    run.Frame();
    ASSERT_EQ(run.seen.size(), 1u);
    EXPECT_EQ(run.seen[0].kind, AdEventKind::LoadFailed);
    EXPECT_FALSE(run.net->IsInterstitialReady(kInter));
}

TEST(LocalAdNetworkTest, ShownAdIsUsedUpAtOnceAndAppearsAndPaysInTheNextFrame) {
    AdRun run(Settings(1.0, 0.0, 1.0));
    run.Initialize();
    ASSERT_TRUE(run.LoadAndWait(AdFormat::Rewarded, kRewarded));
    ASSERT_TRUE(run.net->IsRewardedAdReady(kRewarded));
    run.seen.clear();

    // Three moments are told apart: the show call uses up the loaded ad and sets fullScreenAd,
    // displayed is still false, and the next frame brings both Displayed and RevenuePaid.
    run.net->ShowRewardedAd(kRewarded);
    EXPECT_FALSE(run.net->IsRewardedAdReady(kRewarded));  // used up at once
    ASSERT_NE(run.net->fullScreenAd(), nullptr);
    EXPECT_FALSE(run.net->fullScreenAd()->displayed);
    EXPECT_TRUE(run.seen.empty());  // nothing is called back inside the show call
    run.Frame();
    EXPECT_TRUE(run.net->fullScreenAd()->displayed);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::Displayed), 1);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::RevenuePaid), 1);
    EXPECT_DOUBLE_EQ(run.last.info.revenue, 0.25);
    EXPECT_EQ(run.last.info.adFormat, "REWARDED");
}

TEST(LocalAdNetworkTest, RewardComesAfterTheWatchTimeAndAtMostOnce) {
    AdRun run(Settings(1.0, 0.0, 1.0));
    run.Initialize();
    ASSERT_TRUE(run.LoadAndWait(AdFormat::Rewarded, kRewarded));
    run.net->ShowRewardedAd(kRewarded);
    const double shownAt = run.net->now();
    // 58 frames are about 0.97 s, just short of the watch time of 1 s.
    run.Frames(58);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::RewardEarned), 0);
    while (run.net->now() < shownAt + 1.0) run.Frame();
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::RewardEarned), 1);
    EXPECT_EQ(run.last.reward.amount, 1);
    // Two more seconds on screen: the reward must not repeat, and without auto-close the ad stays
    // until CloseAd.
    run.Frames(120);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::RewardEarned), 1);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::Hidden), 0);  // still on screen

    run.net->CloseAd();
    // The ad leaves the screen within the call; its Hidden event follows in the next frame.
    EXPECT_EQ(run.net->fullScreenAd(), nullptr);
    run.Frame();
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::Hidden), 1);
    EXPECT_EQ(run.seen.back().kind, AdEventKind::Hidden);
    run.net->CloseAd();  // nothing on screen: no second Hidden
    run.Frames(3);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::Hidden), 1);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::RewardEarned), 1);
}

TEST(LocalAdNetworkTest, ClosingBeforeTheWatchTimeGivesNoReward) {
    AdRun run(Settings(1.0, 0.0, 1.0));
    run.Initialize();
    ASSERT_TRUE(run.LoadAndWait(AdFormat::Rewarded, kRewarded));
    run.net->ShowRewardedAd(kRewarded);
    // Half of the one-second watch time. The 200 frames after closing run well past its end, so a
    // reward timer left running would show.
    run.Frames(30);
    run.net->CloseAd();
    run.Frames(200);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::Hidden), 1);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::RewardEarned), 0);
}

TEST(LocalAdNetworkTest, InterstitialShowsRevenueAndHidesButNeverRewards) {
    AdRun run(Settings(1.0, 0.0, 0.5));
    run.Initialize();
    ASSERT_TRUE(run.LoadAndWait(AdFormat::Interstitial, kInter));
    run.net->ShowInterstitial(kInter);
    // One second, twice the watch time, so a reward would have arrived by now if interstitials
    // gave one.
    run.Frames(60);
    EXPECT_EQ(run.net->watchEndsAt(), run.net->fullScreenAd()->shownAt + 0.5);
    run.net->CloseAd();
    run.Frame();
    std::vector<std::pair<AdEventKind, std::uint64_t>> kinds;
    for (const Seen& s : run.seen)
        if (s.format == AdFormat::Interstitial) kinds.push_back({s.kind, s.showId});
    using K = AdEventKind;
    // Loaded comes before the show and has id 0; the three events of the show share id 1.
    EXPECT_EQ(kinds, (std::vector<std::pair<K, std::uint64_t>>{{K::Loaded, 0}, {K::Displayed, 1}, {K::RevenuePaid, 1},
                                                               {K::Hidden, 1}}));
}

TEST(LocalAdNetworkTest, ShowWithoutAReadyAdOrOverAnotherAdFailsToDisplay) {
    AdRun run(Settings(1.0, 0.0));
    run.Initialize();
    // A refused show takes an id as well, hence the 1 in the expected event.
    run.net->ShowInterstitial(kInter);  // nothing loaded
    run.Frame();
    EXPECT_EQ(run.seen.back(), (Seen{run.frame, AdFormat::Interstitial, AdEventKind::DisplayFailed,
                                     AdErrorCode::FullscreenAdNotReady, 1}));
    EXPECT_EQ(run.net->fullScreenAd(), nullptr);

    ASSERT_TRUE(run.LoadAndWait(AdFormat::Interstitial, kInter));
    ASSERT_TRUE(run.LoadAndWait(AdFormat::Rewarded, kRewarded));
    run.net->ShowInterstitial(kInter);
    run.Frame();
    run.net->ShowRewardedAd(kRewarded);  // the interstitial is still up
    run.Frame();
    EXPECT_EQ(run.seen.back().error, AdErrorCode::FullscreenAdAlreadyShowing);
    EXPECT_EQ(run.seen.back().showId, 1u);  // show ids count per format: the first rewarded show
    ASSERT_NE(run.net->fullScreenAd(), nullptr);
    EXPECT_EQ(run.net->fullScreenAd()->format, AdFormat::Interstitial);  // undisturbed
    // Refusing the show must not use up the rewarded ad, so it can be shown after the interstitial
    // closes.
    EXPECT_TRUE(run.net->IsRewardedAdReady(kRewarded));                  // still loaded
}

TEST(LocalAdNetworkTest, DisplayFailureTakesTheAdOffAndNeverRewards) {
    LocalAdNetworkSettings s = Settings(1.0, 0.0, 0.1);
    s.displayFail = 1.0;
    AdRun run(s);
    run.Initialize();
    ASSERT_TRUE(run.LoadAndWait(AdFormat::Rewarded, kRewarded));
    run.net->ShowRewardedAd(kRewarded);
    // Half a second against a watch time of 0.1 s, so a reward for the failed ad would have had
    // time to arrive.
    run.Frames(30);
    EXPECT_EQ(run.net->fullScreenAd(), nullptr);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::DisplayFailed), 1);
    EXPECT_EQ(run.seen.back().error, AdErrorCode::AdDisplayFailed);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::RewardEarned), 0);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::RevenuePaid), 0);
}

TEST(LocalAdNetworkTest, AutoCloseEndsTheAdByItself) {
    LocalAdNetworkSettings s = Settings(1.0, 0.0, 1.0);
    // Later than the watch time: the reward is due after 60 frames and the close after 90, both
    // within the 100 frames run below.
    s.autoClose = 1.5;
    AdRun run(s);
    run.Initialize();
    ASSERT_TRUE(run.LoadAndWait(AdFormat::Rewarded, kRewarded));
    run.net->ShowRewardedAd(kRewarded);
    run.Frames(100);
    EXPECT_EQ(run.net->fullScreenAd(), nullptr);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::RewardEarned), 1);
    EXPECT_EQ(run.Count(AdFormat::Rewarded, AdEventKind::Hidden), 1);
    EXPECT_EQ(run.seen.back().kind, AdEventKind::Hidden);  // reward first, then the close
}

TEST(LocalAdNetworkTest, BannerIsOnScreenWhileLoadedAndShownAndPaysOncePerLoad) {
    AdRun run(Settings(1.0, 0.2));
    run.Initialize();
    // The wish to show is remembered for the unit, so the order of ShowBanner and CreateBanner
    // does not matter.
    run.net->ShowBanner(kBanner);  // before it is created: it shows once it has loaded
    run.net->CreateBanner(kBanner, platform::BannerPosition::BottomCenter);
    run.net->SetBannerBackgroundColor(kBanner, {0.1f, 0.2f, 0.3f, 1.0f});
    EXPECT_FALSE(run.net->bannerOnScreen());  // still loading
    // The 0.2 s latency is 12 frames; one more leaves room for rounding.
    run.Frames(13);
    EXPECT_EQ(run.Count(AdFormat::Banner, AdEventKind::Loaded), 1);
    EXPECT_EQ(run.net->bannerOnScreen(), kBanner);
    EXPECT_EQ(run.net->bannerColor(), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    run.Frame();
    EXPECT_EQ(run.Count(AdFormat::Banner, AdEventKind::RevenuePaid), 1);

    run.net->HideBanner(kBanner);
    EXPECT_FALSE(run.net->bannerOnScreen());
    // Hiding twice and showing twice are deliberate: the calls set a state and do not count, so a
    // single show would undo any number of hides.
    run.net->HideBanner(kBanner);
    run.net->ShowBanner(kBanner);
    run.net->ShowBanner(kBanner);
    EXPECT_EQ(run.net->bannerOnScreen(), kBanner);
    run.net->ClickBanner();
    run.Frames(3);
    EXPECT_EQ(run.Count(AdFormat::Banner, AdEventKind::RevenuePaid), 1);  // the same load pays once
    EXPECT_EQ(run.Count(AdFormat::Banner, AdEventKind::Clicked), 1);
}

TEST(LocalAdNetworkTest, BannerThatDoesNotFillStaysOffScreen) {
    AdRun run(Settings(0.0, 0.0));
    run.Initialize();
    run.net->CreateBanner(kBanner, platform::BannerPosition::BottomCenter);
    run.net->ShowBanner(kBanner);
    run.Frames(2);
    EXPECT_EQ(run.Count(AdFormat::Banner, AdEventKind::LoadFailed), 1);
    EXPECT_FALSE(run.net->bannerOnScreen());
}

// Each of the first two Loaded events starts another load from inside its handler. With latency 0
// these are due at once, yet they must wait for the next delivery; otherwise one frame could loop
// on its own events. Three loads therefore land in frames 1, 2 and 3.
TEST(LocalAdNetworkTest, HandlersCalledDuringDeliveryQueueTheirEventsForALaterFrame) {
    AdRun run(Settings(1.0, 0.0));
    run.Initialize();
    int loads = 0;
    run.net->Subscribe(AdFormat::Interstitial, AdEventKind::Loaded, [&](const AdEvent&) {
        if (++loads < 3) run.net->LoadInterstitial(kInter);  // latency 0: due at once, yet next frame
    });
    run.net->LoadInterstitial(kInter);
    const long long start = run.frame;
    run.Frames(5);
    std::vector<long long> frames;
    for (const Seen& s : run.seen)
        if (s.kind == AdEventKind::Loaded) frames.push_back(s.frame - start);
    EXPECT_EQ(frames, (std::vector<long long>{1, 2, 3}));
}

// Works on a network that was never initialised. For the key only its presence can be asked.
TEST(LocalAdNetworkTest, PrivacyFlagsUserIdAndKeyAreKept) {
    LocalAdNetwork net;
    net.SetHasUserConsent(true);
    net.SetIsAgeRestrictedUser(false);
    net.SetDoNotSell(true);
    net.SetUserId("user-1");
    EXPECT_FALSE(net.hasSdkKey());
    net.SetSdkKey("secret");
    EXPECT_TRUE(net.hasUserConsent());
    EXPECT_FALSE(net.isAgeRestrictedUser());
    EXPECT_TRUE(net.doNotSell());
    EXPECT_EQ(net.userId(), "user-1");
    EXPECT_TRUE(net.hasSdkKey());
}

// The constructor argument sets both answers together, while the setter changes the rewarded one
// alone.
TEST(LocalSecondAdNetworkTest, AnswersWhatItWasGiven) {
    platform::LocalSecondAdNetwork none, both(true);
    EXPECT_FALSE(none.IsInterstitialReady());
    EXPECT_FALSE(none.IsRewardedVideoAvailable());
    EXPECT_TRUE(both.IsInterstitialReady());
    EXPECT_TRUE(both.IsRewardedVideoAvailable());
    none.SetRewardedVideoAvailable(true);
    EXPECT_FALSE(none.IsInterstitialReady());
    EXPECT_TRUE(none.IsRewardedVideoAvailable());
}

// A busy game session: random loads and shows, closes at random moments. Returns every event
// with the frame it arrived in.
std::vector<Seen> BusySession(std::uint64_t seed, std::function<void()> workerHook) {
    // Mixed fill, a latency of 21 frames and a watch time of 48 make loads, shows and closes
    // overlap. With a display failure rate of 0.2 on top, the session reaches refused and failed
    // shows too.
    LocalAdNetworkSettings s = Settings(0.6, 0.35, 0.8);
    s.seed = seed;
    s.displayFail = 0.2;
    AdRun run(s, std::move(workerHook));
    run.net->InitializeSdk();
    run.net->CreateBanner(kBanner, platform::BannerPosition::BottomCenter);  // before init: fails
    std::uint64_t script = 12345;  // the game's own choices, the same in every run
    // A linear congruential generator whose unsigned overflow wraps by definition. The shift keeps
    // the upper 31 bits, since the low bits of such a generator repeat in short cycles. It is
    // separate from the network's seed, so changing that seed leaves the game's calls as they are.
    auto roll = [&] { return (script = script * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
    for (int i = 0; i < 900; ++i) {
        LocalAdNetwork& net = run.Frame();
        // Six of the twelve outcomes make a call, so about half the frames pass without one.
        switch (roll() % 12) {
            case 0: net.LoadInterstitial(kInter); break;
            case 1: net.LoadRewardedAd(kRewarded); break;
            case 2: net.ShowInterstitial(kInter); break;
            case 3: net.ShowRewardedAd(kRewarded); break;
            case 4: net.CloseAd(); break;
            case 5: net.ClickAd(); break;
            default: break;
        }
    }
    // Two quiet seconds let pending loads and a running watch time come to their end before the
    // record is returned.
    run.Frames(120);
    return run.seen;
}

TEST(LocalAdNetworkTest, EventFramesAreAFunctionOfSeedAndCallsEvenWithASlowWorker) {
    const std::vector<Seen> fast = BusySession(7, nullptr);
    int taken = 0;
    const std::vector<Seen> slow = BusySession(7, [&taken] {
        // A worker that falls far behind the game thread (a slow or busy machine).
        if (++taken % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
        for (int i = 0; i < 200; ++i) std::this_thread::yield();
    });
    // Two empty records would be equal as well, so this makes sure that the comparison has
    // something to compare.
    EXPECT_GT(fast.size(), 100u);
    EXPECT_EQ(fast, slow);
    EXPECT_NE(fast, BusySession(8, nullptr));  // the seed does change the fill draws
}

// The browser page has no worker thread: DeliverPending works the requests itself.
TEST(LocalAdNetworkTest, EventFramesAreTheSameWithoutAWorkerThread) {
    const std::vector<Seen> threaded = BusySession(7, nullptr);
    // A process-wide switch, set before BusySession builds its network and turned back on
    // afterwards so that later tests get their worker again.
    platform::UseWorkerThreads(false);
    const std::vector<Seen> threadless = BusySession(7, nullptr);
    platform::UseWorkerThreads(true);
    EXPECT_EQ(threaded, threadless);
}

}  // namespace

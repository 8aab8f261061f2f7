#pragma once
// The ad soak: a level with an AdsManager and a player that asks for rewarded ads at random,
// the AppLovin adapter on the scripted SDK, and a driver on a thread of its own that decides
// every load, show and close with random failures, delays, repeated and late events. The
// driver takes its turn between frames (the game thread hands it the frame and waits), so a
// run is a function of its seed. Everything the game does is counted and checked.

#include <cstdint>
#include <iosfwd>

namespace testing_support {

struct AdSoakCounts {
    long long frames = 0;
    // Requests and what became of them.
    std::uint64_t rewardRequests = 0;         // ShowRewardAd calls
    std::uint64_t rewardedShows = 0;          // of which shown
    std::uint64_t rewardCallbacks = 0;        // reward callbacks run
    std::uint64_t interstitialShows = 0;
    std::uint64_t loadsAsked = 0;             // loads of either format the SDK saw
    std::uint64_t eventsDelivered = 0;
    std::uint64_t rewardEventsSent = 0, duplicateEventsSent = 0, lateRewardsSent = 0, strayEventsSent = 0;
    std::uint64_t loadFailuresSent = 0, displayFailuresSent = 0;
    std::uint64_t logEntries = 0;
    // Faults: all must stay 0.
    std::uint64_t callbacksTwice = 0;           // a request's callback ran more than once
    std::uint64_t callbacksWithoutReward = 0;   // ran before its show's reward event / for an unshown request
    std::uint64_t offThreadCalls = 0;           // game-side code or the adapter's log off the game thread
    // Bounds seen (largest over the run).
    std::size_t maxRegisteredHandlers = 0;      // show/banner handler lists together
    std::size_t maxSdkSubscribers = 0;
    std::size_t maxPendingFinish = 0;
    std::size_t maxPendingReward = 0;
    std::size_t maxRemoteSubscribers = 0;
    std::size_t maxQueuedEvents = 0;
};

AdSoakCounts RunAdSoak(long long frames, std::uint64_t seed);

void PrintAdSoakCounts(const AdSoakCounts& c, std::ostream& out);

}  // namespace testing_support

/*
 * Runs the simulated ad soak and checks the counts it returns. One test sets limits on a long run
 * with a fixed seed, and also asks for enough shows, rewards and injected events to make those
 * limits mean something. The other runs one seed twice and compares totals.
 */
#include <gtest/gtest.h>

#include <iostream>

#include "AdSoak.h"

namespace {

TEST(AdSoakTest, HundredThousandFramesOfRandomFaultsKeepTheRewardContractAndTheListsBounded) {
    const testing_support::AdSoakCounts c = testing_support::RunAdSoak(100000, 11);
    testing_support::PrintAdSoakCounts(c, std::cout);
    EXPECT_EQ(c.callbacksTwice, 0u);
    EXPECT_EQ(c.callbacksWithoutReward, 0u);
    EXPECT_EQ(c.offThreadCalls, 0u);
    // Exact peaks, so a leaked handler fails here and so does a registration that never happened.
    EXPECT_EQ(c.maxRegisteredHandlers, 4u);
    EXPECT_EQ(c.maxSdkSubscribers, 18u);
    EXPECT_LE(c.maxPendingReward, 1u);
    EXPECT_LE(c.maxPendingFinish, 8u);
    EXPECT_LE(c.maxRemoteSubscribers, 1u);  // the adapter, until the remote values arrive
    EXPECT_LT(c.maxQueuedEvents, 64u);
    // The run did exercise what it checks.
    EXPECT_GT(c.rewardCallbacks, 100u);
    EXPECT_GT(c.interstitialShows, 100u);
    EXPECT_GT(c.lateRewardsSent, 10u);
    EXPECT_GT(c.duplicateEventsSent, 10u);
    EXPECT_GT(c.strayEventsSent, 10u);
    EXPECT_LT(c.rewardCallbacks, c.rewardedShows);  // closed-early and failed shows pay nothing
}

TEST(AdSoakTest, SameSeedGivesTheSameRun) {
    const auto a = testing_support::RunAdSoak(5000, 3);
    const auto b = testing_support::RunAdSoak(5000, 3);
    // Totals are compared, not the order of events.
    EXPECT_EQ(a.rewardCallbacks, b.rewardCallbacks);
    EXPECT_EQ(a.eventsDelivered, b.eventsDelivered);
    EXPECT_EQ(a.logEntries, b.logEntries);
    EXPECT_EQ(a.interstitialShows, b.interstitialShows);
}

}  // namespace

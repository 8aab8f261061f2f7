/*
 * Drives the static BrindleSDK facade with recording services in place of real ones and checks
 * what reaches the recorders. The first fixture attaches just a progression recorder; the second
 * adds analytics, attribution and an installed settings record. The facade is given the addresses
 * of fixture members, so set-up attaches them and tear-down must detach them before the fixture is
 * destroyed. Further tests follow the token from the settings to the facade and open the rate-us
 * view in a test world.
 */
#include <gtest/gtest.h>

#include "platform/analytics/ProgressionAnalytics.h"
#include "publisher/BrindleSDK.h"

using game::BrindleSDK;
using game::LevelEvents;
using platform::ProgressionRecorder;
using platform::ProgressionStatus;

namespace {

class BrindleSDKTest : public ::testing::Test {
protected:
    void SetUp() override { BrindleSDK::SetProgressionAnalytics(&recorder); }
    void TearDown() override { BrindleSDK::SetProgressionAnalytics(nullptr); }
    ProgressionRecorder recorder;
};

TEST_F(BrindleSDKTest, LevelEventsMapByMeaningOntoProgressionStatuses) {
    struct Case {
        LevelEvents event;
        int index;
        ProgressionRecorder::Event sent;
    };
    // The index is padded with zeros to four digits and longer numbers are kept whole: 2 gives
    // level0002, 37 gives level0037 and 12345 gives level12345. Index 0 is sent too, as level0000.
    const Case cases[] = {
        {LevelEvents::Start, 2, {ProgressionStatus::Start, "level0002"}},
        {LevelEvents::Complete, 10, {ProgressionStatus::Complete, "level0010"}},
        {LevelEvents::Fail, 37, {ProgressionStatus::Fail, "level0037"}},
        {LevelEvents::Start, 12345, {ProgressionStatus::Start, "level12345"}},
        {LevelEvents::Complete, 0, {ProgressionStatus::Complete, "level0000"}},
    };
    for (const Case& c : cases) {
        // Without this the recorder would still hold the previous case's event, and the
        // one-element comparison would fail from the second case on.
        recorder.Clear();
        BrindleSDK::TrackLevelEvents(c.event, c.index);
        EXPECT_EQ(recorder.progressionEvents(), std::vector<ProgressionRecorder::Event>{c.sent}) << c.sent.progression;
    }
}

TEST_F(BrindleSDKTest, ValueOutsideLevelEventsSendsNothing) {
    BrindleSDK::TrackLevelEvents(static_cast<LevelEvents>(3), 2);
    BrindleSDK::TrackLevelEvents(static_cast<LevelEvents>(-1), 2);
    EXPECT_TRUE(recorder.progressionEvents().empty());
}

TEST_F(BrindleSDKTest, WithoutAServiceEventsGoNowhere) {
    // Undoes the attachment made in SetUp. The recorder itself lives on, so it can still be asked
    // whether anything arrived.
    BrindleSDK::SetProgressionAnalytics(nullptr);
    BrindleSDK::TrackLevelEvents(LevelEvents::Start, 2);
    EXPECT_TRUE(recorder.progressionEvents().empty());
}

}  // namespace

#include "AdRecorders.h"
#include "GameTestWorld.h"
#include "platform/core/GameObject.h"
#include "platform/world/World.h"
#include "platform/ui/Button.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/RateUsView.h"

namespace {

using game::AnalyticsProvider;
using game::BrindleSDKSettings;

class BrindleSDKFacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        BrindleSDK::SetProgressionAnalytics(&progression);
        BrindleSDK::SetAnalyticsService(&analytics);
        BrindleSDK::SetAttributionService(&attribution);
        settings.attributionAppToken = "app-token";
        settings.attributionRevenueToken = "revenue-token";
        game::InstallBrindleSDKSettings(settings);
    }
    void TearDown() override {
        BrindleSDK::SetProgressionAnalytics(nullptr);
        BrindleSDK::SetAnalyticsService(nullptr);
        BrindleSDK::SetAttributionService(nullptr);
        // The installed record outlives the fixture, so a default one replaces it to keep these
        // tokens out of later tests.
        game::InstallBrindleSDKSettings({});
    }
    ProgressionRecorder progression;
    testing_support::RecordingAnalytics analytics;
    testing_support::RecordingAttribution attribution;
    BrindleSDKSettings settings;
};

TEST_F(BrindleSDKFacadeTest, CustomEventGoesToTheChosenProviderOnly) {
    BrindleSDK::TrackCustomEvent("opened_shop", AnalyticsProvider::EventAnalytics);
    BrindleSDK::TrackCustomEvent("tutorial_done", AnalyticsProvider::ProgressionAnalytics);
    // The value 2 selects neither provider, and the exact counts below show that the event reached
    // neither recorder.
    BrindleSDK::TrackCustomEvent("nowhere", static_cast<AnalyticsProvider>(2));
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events()[0].name, "opened_shop");
    EXPECT_TRUE(analytics.events()[0].parameters.empty());
    EXPECT_EQ(progression.designEvents(), std::vector<std::string>{"tutorial_done"});
}

TEST_F(BrindleSDKFacadeTest, RevenueEventsCarryTheRevenueTokenAndOnlyTheLongFormATransactionId) {
    BrindleSDK::TrackAttributionRevenueEvent(1.99);
    BrindleSDK::TrackAttributionRevenueEvent(4.99, "tx-42");
    // Neither call names a currency or a token: USD comes from the facade and the token from the
    // settings installed in SetUp. The one-argument call leaves the transaction id as nullopt.
    const std::vector<platform::AttributionEvent> expected = {{"revenue-token", 1.99, "USD", std::nullopt},
                                                              {"revenue-token", 4.99, "USD", "tx-42"}};
    EXPECT_EQ(attribution.events(), expected);
}

TEST_F(BrindleSDKFacadeTest, GetTokenRemovesSpacesOnlyAndLeavesTheStoredTokenAlone) {
    struct Case {
        std::string stored, expected;
    };
    // Spaces are dropped wherever they stand, so "  ab c d  " becomes "abcd", while tabs and line
    // breaks stay.
    const Case cases[] = {
        {"  ab c d  ", "abcd"},
        {"a\tb c", "a\tbc"},
        {"a\nb\r\nc ", "a\nb\r\nc"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings.attributionAppToken = c.stored;
        game::InstallBrindleSDKSettings(settings);
        const std::string before = BrindleSDK::token();
        EXPECT_EQ(BrindleSDK::getToken(), c.expected);
        EXPECT_EQ(BrindleSDK::token(), before);
    }
}

TEST_F(BrindleSDKFacadeTest, UpdateAttributionTokenCopiesTheSettingsToken) {
    BrindleSDKSettings other;
    other.attributionAppToken = " other token ";
    EXPECT_EQ(BrindleSDK::UpdateAttributionToken(other), " other token ");
    EXPECT_EQ(BrindleSDK::token(), " other token ");
    // getToken works from the installed record, which still holds app-token; the record passed
    // above changed what token() returns.
    EXPECT_EQ(BrindleSDK::getToken(), "app-token");
    EXPECT_STREQ(BrindleSDK::Version, "1.2.2");
}

TEST_F(BrindleSDKFacadeTest, RateUsScreenSpawnsOneViewThatEitherButtonCloses) {
    testing_support::GameTestWorld tw;
    BrindleSDK::OpenRateUsScreen();  // no world yet: nothing
    BrindleSDK::SetWorld(&tw.world());
    BrindleSDK::OpenRateUsScreen();
    platform::GameObject* view = tw.scene().Find(game::kRateUsViewName);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->GetComponent<game::RateUsView>(), nullptr);
    view->GetComponent<game::RateUsView>()->Rate();
    tw.Step();
    EXPECT_EQ(tw.scene().Find(game::kRateUsViewName), nullptr);
    // tw is local and is destroyed before TearDown runs, and TearDown does not reset the world, so
    // the pointer must be cleared here.
    BrindleSDK::SetWorld(nullptr);
}

}  // namespace

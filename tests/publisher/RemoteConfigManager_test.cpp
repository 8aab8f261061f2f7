/*
 * Tests how remote config values are filled from defaults and an optional override file, and how
 * the ad side reacts. RemoteRun builds an ad world, writes the file if there is text for it, adds
 * the manager beside the ad adapter and steps three frames. The tests then read the static
 * RemoteConfigValues, the count of notifications and the interstitial timer.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AdTestWorld.h"
#include "platform/core/GameObject.h"
#include "platform/world/World.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/RemoteConfigManager.h"
#include "publisher/RemoteConfigValues.h"

using game::RemoteConfigManager;
using game::RemoteConfigValues;
using testing_support::AdTestSettings;
using testing_support::AdTestWorld;

namespace {

struct RemoteRun {
    AdTestWorld ads;
    testing_support::TempDir dir;
    int raised = 0;

    explicit RemoteRun(const game::BrindleSDKSettings& s, const std::string& fileText = "") : ads(s) {
        const std::string file = (dir.path() / game::kRemoteConfigFile).string();
        if (!fileText.empty()) std::ofstream(file) << fileText;
        auto& remote = ads.adapter().gameObject().AddComponent<RemoteConfigManager>();
        // The path and the subscription are both set before the first step, so the manager can
        // find the file and the notification is counted. The callback captures this, so a
        // RemoteRun must stay where it was built.
        remote.overrideFile = file;
        RemoteConfigValues::SubscribeOnRemoteConfigValuesReceived([this] { ++raised; });
        ads.Step(3);
    }
};

TEST(RemoteConfigManagerTest, PushesTheSettingsDefaultsAndRaisesOnce) {
    game::BrindleSDKSettings s = AdTestSettings();
    s.Show_int_if_fail = true;  // stored only: the pushed default is false
    s.INT_in_stage = true;
    RemoteRun run(s);
    EXPECT_EQ(run.raised, 1);
    EXPECT_EQ(RemoteConfigValues::int_grace_time, 30.0);
    EXPECT_EQ(RemoteConfigValues::int_grace_level, 3);
    EXPECT_EQ(RemoteConfigValues::cooldown_between_INTs, 45.0);
    EXPECT_EQ(RemoteConfigValues::cooldown_after_RVs, 20.0);
    EXPECT_FALSE(RemoteConfigValues::Show_int_if_fail);
    EXPECT_FALSE(RemoteConfigValues::INT_in_stage);
    // The adapter heard it: the timer started at the grace time (in the first of the three frames).
    EXPECT_NEAR(game::AdvertisementManager::InterstitialTimer(), 30.0 - 3.0 / 60.0, 1e-3);
}

TEST(RemoteConfigManagerTest, OverrideFileReplacesTheValuesItHolds) {
    RemoteRun run(AdTestSettings(), R"({"int_grace_time": 5, "int_grace_level": 2, "INT_in_stage": true})");
    EXPECT_EQ(run.raised, 1);
    EXPECT_EQ(RemoteConfigValues::int_grace_time, 5.0);
    EXPECT_EQ(RemoteConfigValues::int_grace_level, 2);
    EXPECT_EQ(RemoteConfigValues::cooldown_between_INTs, 45.0);
    EXPECT_TRUE(RemoteConfigValues::INT_in_stage);
}

TEST(RemoteConfigManagerTest, BadOverrideFileIsOneWarningAndTheDefaults) {
    // The last text is valid JSON with a usable int_grace_time, but the unknown name grace rejects
    // the whole file: the time stays 30 and does not become 5.
    const std::string bad[] = {"{not json", "[1, 2]", R"({"int_grace_level": 2.5})", R"({"int_grace_time": 5, "grace": 1})"};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        RemoteRun run(AdTestSettings(), text);
        EXPECT_EQ(run.raised, 1);
        EXPECT_EQ(RemoteConfigValues::int_grace_time, 30.0);
        EXPECT_EQ(RemoteConfigValues::int_grace_level, 3);
        int warnings = 0;
        for (const auto& line : run.ads.log().lines()) warnings += line.level == platform::LogLevel::Warning;
        EXPECT_EQ(warnings, 1);
    }
}

TEST(RemoteConfigManagerTest, AnalyticsSwitchOffDoesNothing) {
    game::BrindleSDKSettings s = AdTestSettings();
    s.EventAnalytics = false;
    RemoteRun run(s, R"({"int_grace_time": 5})");
    EXPECT_EQ(run.raised, 0);
    // With the switch off not even the defaults are pushed. The zeros also depend on values from
    // earlier tests being cleared, because these are statics.
    EXPECT_EQ(RemoteConfigValues::int_grace_time, 0.0);
    EXPECT_EQ(RemoteConfigValues::int_grace_level, 0);
    EXPECT_EQ(game::AdvertisementManager::InterstitialTimer(), 0.0);
}

}  // namespace

/*
 * Checks how the settings record is read from JSON, from the shipped asset as well as from
 * deliberately broken input. The bad-field cases edit a parsed copy of the shipped file and hand
 * it straight to the parser, while the file cases go through the loader with a temporary
 * directory. Failures must surface as a SettingsError whose short message keeps the key's value
 * out. The last test covers the installed record, which is shared state and is reset at the end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "publisher/BrindleSDKSettings.h"

using game::BrindleSDKSettings;
using game::SettingsError;

namespace {

nlohmann::json ShippedSettings() {
    std::ifstream in(game::BrindleSDKSettingsFile(testing_support::GameTestWorld::AssetsDir()));
    return nlohmann::json::parse(in);
}

// An empty result means that parsing succeeded, so a case that expects an error then fails on its
// fragment search. An exception of another type is not caught here and fails the test.
std::string ErrorOf(const nlohmann::json& j) {
    try {
        game::ParseBrindleSDKSettings(j, "Settings.json");
    } catch (const SettingsError& e) {
        return e.what();
    }
    return "";
}

TEST(BrindleSDKSettingsTest, ShippedFileHasEveryFieldAndAdsOn) {
    const BrindleSDKSettings s = game::LoadBrindleSDKSettings(
        game::BrindleSDKSettingsFile(testing_support::GameTestWorld::AssetsDir()));
    EXPECT_TRUE(s.Applovin);
    EXPECT_FALSE(s.maxSDKKey.empty());
    EXPECT_FALSE(s.applovinInterstitialAndroidAdUnit.empty());
    EXPECT_FALSE(s.applovinRewardedVideoAndroidAdUnit.empty());
    EXPECT_FALSE(s.applovinBannerAndroidAdUnit.empty());
    EXPECT_GE(s.int_grace_level, 2);
    EXPECT_EQ(ShippedSettings().size(), 40u);  // one entry per field of the record
}

TEST(BrindleSDKSettingsTest, BadFieldsAreOneLineNamingTheFieldButNeverItsValue) {
    struct Case {
        std::string field;
        nlohmann::json value;  // null: removed
        std::string fragment;
    };
    // The last entry differs from the real key only in letter case. The correct maxSDKKey stays in
    // the record, so the complaint has to come from the extra name.
    const Case cases[] = {
        {"maxSDKKey", nullptr, "field \"maxSDKKey\" is missing"},
        {"maxSDKKey", 12, "field \"maxSDKKey\" must be a text"},
        {"int_grace_level", 2.5, "field \"int_grace_level\" must be a whole number"},
        {"int_grace_time", -1, "field \"int_grace_time\" must be a number of seconds of at least 0"},
        {"Applovin", "yes", "field \"Applovin\" must be true or false"},
        {"maxSdkKey", "typo", "field \"maxSdkKey\" is not a field of the settings record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        nlohmann::json j = ShippedSettings();
        if (c.value.is_null()) j.erase(c.field);
        else j[c.field] = c.value;
        const std::string error = ErrorOf(j);
        EXPECT_NE(error.find("settings Settings.json: " + c.fragment), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(error.find(ShippedSettings()["maxSDKKey"].get<std::string>()), std::string::npos);
    }
}

TEST(BrindleSDKSettingsTest, MissingOrMalformedFileIsOneLine) {
    testing_support::TempDir dir;
    EXPECT_THROW(game::LoadBrindleSDKSettings(dir.path() / "none.json"), SettingsError);
    const auto bad = dir.path() / "bad.json";
    // The temporary stream is closed at the end of this statement, so the loader sees the whole
    // text. The object breaks off after the comma, once the key's value has already been read.
    std::ofstream(bad) << "{\"maxSDKKey\": \"secret-key\",";
    try {
        game::LoadBrindleSDKSettings(bad);
        FAIL();
    } catch (const SettingsError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("not valid JSON"), std::string::npos) << what;
        EXPECT_EQ(what.find("secret-key"), std::string::npos);
    }
}

TEST(BrindleSDKSettingsTest, FetchReturnsTheInstalledRecord) {
    BrindleSDKSettings s;
    s.maxSDKKey = "k";
    game::InstallBrindleSDKSettings(s);
    EXPECT_EQ(game::FetchBrindleSDKSettings().maxSDKKey, "k");
    game::InstallBrindleSDKSettings({});
    EXPECT_EQ(game::FetchBrindleSDKSettings().maxSDKKey, "");
}

}  // namespace

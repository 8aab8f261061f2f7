#pragma once
// BrindleSDKSettings: the publisher's configuration record, delivered with the app as the
// resource "BrindleSDK/Settings" (assets/resources/BrindleSDK/Settings.json). Every field is
// required in the file, with its JSON type; a missing, mistyped or unknown field is a
// SettingsError naming the file and the field. Texts marked secret (the SDK key, app keys,
// tokens) are never written to a log line or an event file; error messages name them but
// never show their values.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {

struct BrindleSDKSettings {
    bool EventAnalytics = false;           // the analytics service and its remote configuration run
    double int_grace_time = 0.0;           // seconds; default of the remote value
    std::int64_t int_grace_level = 0;      // scene list index; default of the remote value
    double cooldown_between_INTs = 0.0;    // seconds; default of the remote value
    double cooldown_after_RVs = 0.0;       // seconds; default of the remote value
    bool Show_int_if_fail = false;         // stored only
    bool INT_in_stage = false;             // stored only
    bool ProgressionAnalytics = false;     // the progression-analytics service starts
    std::string progressionGameKeyIOS;     // secret
    std::string progressionSecretKeyIOS;   // secret
    std::string progressionGameKeyAndroid; // secret
    std::string progressionSecretKeyAndroid;  // secret
    bool SocialPlatform = false;           // the social-platform SDK starts
    std::string socialAppId;
    std::string socialClientToken;         // secret
    bool Attribution = false;              // the attribution service starts; ad-revenue records
    std::string attributionAppToken;       // secret
    std::string attributionRevenueToken;   // secret: event token of purchase revenue
    std::string attributionTestToken;      // secret: event token of the remote-configuration test
    bool SecondNetwork = false;            // readiness queries ask the second network
    std::string secondNetworkIOSAppKey;    // secret
    std::string secondNetworkAndroidAppKey;  // secret
    bool ThirdNetwork = false;             // stored only
    std::string thirdNetworkIOSAppKey;     // stored only
    std::string thirdNetworkAndroidAppKey; // stored only
    bool Applovin = false;                 // the AppLovin network is used
    std::string maxSDKKey;                 // secret: the ad-mediation SDK key
    std::string applovinInterstitialAndroidAdUnit;
    std::string applovinRewardedVideoAndroidAdUnit;
    std::string applovinBannerAndroidAdUnit;
    std::string applovinInterstitialIOSAdUnit;
    std::string applovinRewardedVideoIOSAdUnit;
    std::string applovinBannerIOSAdUnit;
    bool GDPR = false;                     // the consent screen is shown
    std::string appIcon;                   // sprite path
    bool StudioLogo = false;               // the intro shows the studio logo
    std::string studioLogoSprite;          // sprite path
    bool rateUsScreen = false;             // stored only
    std::string googlePlayLink;            // store page of this platform
    std::string appStoreLink;              // store page of the other platform
};

// The resource path of the record, and its file under the assets folder.
inline constexpr char kBrindleSDKSettingsResource[] = "BrindleSDK/Settings";
std::filesystem::path BrindleSDKSettingsFile(const std::filesystem::path& assetsDir);

// A settings file that cannot be read or does not match the record; what() is one line.
struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a record from JSON; `file` names the source in errors. Throws SettingsError.
BrindleSDKSettings ParseBrindleSDKSettings(const nlohmann::json& root, const std::string& file);
// Reads and parses the file. Throws SettingsError.
BrindleSDKSettings LoadBrindleSDKSettings(const std::filesystem::path& file);

// The loaded resource. The app loads the file once at start-up and installs it; every fetch
// of "BrindleSDK/Settings" then returns a copy. Before any install the record is all off.
void InstallBrindleSDKSettings(const BrindleSDKSettings& settings);
BrindleSDKSettings FetchBrindleSDKSettings();

}  // namespace game

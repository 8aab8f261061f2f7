/*
 * Turns the settings file into a checked record and keeps one process-wide copy of it. Loading
 * parses the text and hands the JSON to ParseBrindleSDKSettings, where a FieldReader takes the
 * fields one by one and then rejects leftover keys. The first problem throws, so no half-filled
 * record is returned. Loading and installing are separate steps: a failed load leaves the
 * installed record as it was.
 */
#include "publisher/BrindleSDKSettings.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace game {
namespace {

// Replaced as a whole by InstallBrindleSDKSettings, without a lock.
BrindleSDKSettings installed;

// Reads each field of the record in declaration order, checking its JSON type.
class FieldReader {
public:
    // Keeps references only, so the JSON and the file name must outlive the reader.
    FieldReader(const nlohmann::json& root, const std::string& file) : root_(root), file_(file) {}

    void Bool(const char* name, bool& out) {
        const nlohmann::json& v = Take(name);
        // The type is checked before get, which would otherwise throw the JSON library's own
        // exception instead of a SettingsError.
        if (!v.is_boolean()) Fail(name, "must be true or false");
        out = v.get<bool>();
    }
    void Seconds(const char* name, double& out) {
        const nlohmann::json& v = Take(name);
        // The order matters: get<double> runs only once the value is known to be a number. Whole
        // numbers pass too, so 30 and 0 are accepted and -0.5 is refused.
        if (!v.is_number() || v.get<double>() < 0.0) Fail(name, "must be a number of seconds of at least 0");
        out = v.get<double>();
    }
    void Integer(const char* name, std::int64_t& out) {
        const nlohmann::json& v = Take(name);
        // A number written with a fraction is refused even when it is whole: 3 passes, 3.0 does
        // not.
        if (!v.is_number_integer()) Fail(name, "must be a whole number");
        out = v.get<std::int64_t>();
    }
    void Text(const char* name, std::string& out) {
        const nlohmann::json& v = Take(name);
        if (!v.is_string()) Fail(name, "must be a text");
        out = v.get<std::string>();
    }
    // Call this after the last field has been read. It compares the keys with the names Take has
    // recorded, so a field not yet read would be reported as unknown.
    void CheckNoOthers() const {
        for (const auto& [key, value] : root_.items())
            if (!seen_.count(key)) Fail(key, "is not a field of the settings record");
    }

private:
    // The returned reference points into root_, so no value is copied here. Fail never returns,
    // which keeps the end iterator from being dereferenced.
    const nlohmann::json& Take(const char* name) {
        seen_.insert(name);
        const auto it = root_.find(name);
        if (it == root_.end()) Fail(name, "is missing");
        return *it;
    }
    // Takes the field's name and the complaint but not its value, so secrets stay out of the
    // message. Example: settings a.json: field "GDPR" is missing.
    [[noreturn]] void Fail(const std::string& name, const std::string& what) const {
        throw SettingsError("settings " + file_ + ": field \"" + name + "\" " + what);
    }

    const nlohmann::json& root_;
    const std::string& file_;
    std::set<std::string> seen_;
};

}  // namespace

std::filesystem::path BrindleSDKSettingsFile(const std::filesystem::path& assetsDir) {
    return assetsDir / "resources" / (std::string(kBrindleSDKSettingsResource) + ".json");
}

BrindleSDKSettings ParseBrindleSDKSettings(const nlohmann::json& root, const std::string& file) {
    // Checked first, since an array or a plain value would otherwise be reported as a missing
    // first field.
    if (!root.is_object()) throw SettingsError("settings " + file + ": must be a JSON object of fields");
    BrindleSDKSettings s;
    FieldReader r(root, file);
    // With several faults in a file, the order of these calls decides which is reported. A new
    // field needs a call here as well as a member, or CheckNoOthers rejects files that contain it.
    r.Bool("EventAnalytics", s.EventAnalytics);
    r.Seconds("int_grace_time", s.int_grace_time);
    r.Integer("int_grace_level", s.int_grace_level);
    r.Seconds("cooldown_between_INTs", s.cooldown_between_INTs);
    r.Seconds("cooldown_after_RVs", s.cooldown_after_RVs);
    r.Bool("Show_int_if_fail", s.Show_int_if_fail);
    r.Bool("INT_in_stage", s.INT_in_stage);
    r.Bool("ProgressionAnalytics", s.ProgressionAnalytics);
    r.Text("progressionGameKeyIOS", s.progressionGameKeyIOS);
    r.Text("progressionSecretKeyIOS", s.progressionSecretKeyIOS);
    r.Text("progressionGameKeyAndroid", s.progressionGameKeyAndroid);
    r.Text("progressionSecretKeyAndroid", s.progressionSecretKeyAndroid);
    r.Bool("SocialPlatform", s.SocialPlatform);
    r.Text("socialAppId", s.socialAppId);
    r.Text("socialClientToken", s.socialClientToken);
    r.Bool("Attribution", s.Attribution);
    r.Text("attributionAppToken", s.attributionAppToken);
    r.Text("attributionRevenueToken", s.attributionRevenueToken);
    r.Text("attributionTestToken", s.attributionTestToken);
    r.Bool("SecondNetwork", s.SecondNetwork);
    r.Text("secondNetworkIOSAppKey", s.secondNetworkIOSAppKey);
    r.Text("secondNetworkAndroidAppKey", s.secondNetworkAndroidAppKey);
    r.Bool("ThirdNetwork", s.ThirdNetwork);
    r.Text("thirdNetworkIOSAppKey", s.thirdNetworkIOSAppKey);
    r.Text("thirdNetworkAndroidAppKey", s.thirdNetworkAndroidAppKey);
    r.Bool("Applovin", s.Applovin);
    r.Text("maxSDKKey", s.maxSDKKey);
    r.Text("applovinInterstitialAndroidAdUnit", s.applovinInterstitialAndroidAdUnit);
    r.Text("applovinRewardedVideoAndroidAdUnit", s.applovinRewardedVideoAndroidAdUnit);
    r.Text("applovinBannerAndroidAdUnit", s.applovinBannerAndroidAdUnit);
    r.Text("applovinInterstitialIOSAdUnit", s.applovinInterstitialIOSAdUnit);
    r.Text("applovinRewardedVideoIOSAdUnit", s.applovinRewardedVideoIOSAdUnit);
    r.Text("applovinBannerIOSAdUnit", s.applovinBannerIOSAdUnit);
    r.Bool("GDPR", s.GDPR);
    r.Text("appIcon", s.appIcon);
    r.Bool("StudioLogo", s.StudioLogo);
    r.Text("studioLogoSprite", s.studioLogoSprite);
    r.Bool("rateUsScreen", s.rateUsScreen);
    r.Text("googlePlayLink", s.googlePlayLink);
    r.Text("appStoreLink", s.appStoreLink);
    r.CheckNoOthers();
    return s;
}

BrindleSDKSettings LoadBrindleSDKSettings(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw SettingsError("settings " + file.string() + ": cannot be read");
    std::stringstream text;
    // An empty file leaves the text empty, which then fails as invalid JSON.
    text << in.rdbuf();
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message names the position only, never the file's content.
        throw SettingsError("settings " + file.string() + ": not valid JSON (byte " + std::to_string(e.byte) + ")");
    }
    // Outside the try block, so field errors reach the caller with their own message.
    return ParseBrindleSDKSettings(root, file.string());
}

void InstallBrindleSDKSettings(const BrindleSDKSettings& settings) { installed = settings; }

// Returns a full copy, so a later install does not change records already fetched.
BrindleSDKSettings FetchBrindleSDKSettings() { return installed; }

}  // namespace game

/*
 * Works out the pacing values from the settings and an optional JSON file, then publishes them
 * process-wide. Start fills a snapshot with defaults, ApplyOverrideFile lays the file's keys over
 * it through ReadKey, and the result is copied into RemoteConfigValues before subscribers are
 * called. The file counts as a whole or not at all: one bad entry discards all of its values.
 */
#include "publisher/RemoteConfigManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/world/World.h"
#include "platform/log/Log.h"
#include "publisher/BrindleLogger.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/RemoteConfigValues.h"

namespace game {
namespace {

// The two switches have fixed defaults here, while the other four values come from the settings
// record.
RemoteConfigSnapshot Defaults(const BrindleSDKSettings& s) {
    RemoteConfigSnapshot v;
    v.int_grace_time = s.int_grace_time;
    v.int_grace_level = s.int_grace_level;
    v.cooldown_between_INTs = s.cooldown_between_INTs;
    v.cooldown_after_RVs = s.cooldown_after_RVs;
    v.Show_int_if_fail = false;
    v.INT_in_stage = false;
    return v;
}

// Reads one key into `out`, or explains why it cannot.
bool ReadKey(const std::string& key, const nlohmann::json& v, RemoteConfigSnapshot& out, std::string& error) {
    auto seconds = [&](double& field) {
        // The comma expression stores the message and then yields false. Whole numbers are
        // accepted too, so 5 is read as 5.0; 0 passes and -1 is refused.
        if (!v.is_number() || v.get<double>() < 0.0) return error = "\"" + key + "\" must be a number of seconds of at least 0", false;
        field = v.get<double>();
        return true;
    };
    auto flag = [&](bool& field) {
        if (!v.is_boolean()) return error = "\"" + key + "\" must be true or false", false;
        field = v.get<bool>();
        return true;
    };
    if (key == "int_grace_time") return seconds(out.int_grace_time);
    if (key == "cooldown_between_INTs") return seconds(out.cooldown_between_INTs);
    if (key == "cooldown_after_RVs") return seconds(out.cooldown_after_RVs);
    if (key == "Show_int_if_fail") return flag(out.Show_int_if_fail);
    if (key == "INT_in_stage") return flag(out.INT_in_stage);
    if (key == "int_grace_level") {
        // The JSON type decides, not the value: 2 passes, but 2.0 is parsed as floating point and
        // refused. Negative whole numbers are accepted.
        if (!v.is_number_integer()) return error = "\"int_grace_level\" must be a whole number", false;
        out.int_grace_level = v.get<std::int64_t>();
        return true;
    }
    // An unknown key fails the whole file, so a misspelt key shows up as a warning instead of
    // being silently ignored.
    error = "\"" + key + "\" is not a remote configuration key";
    return false;
}

}  // namespace

bool RemoteConfigManager::ApplyOverrideFile(const std::string& file, RemoteConfigSnapshot& values, std::string& error) {
    std::error_code ec;
    // A missing file is a normal case and counts as success. The error-code overload does not
    // throw on a failed lookup; it returns false, which is treated as no file.
    if (file.empty() || !std::filesystem::exists(file, ec)) return true;
    std::ifstream in(file);
    if (!in) return error = "cannot be read", false;
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off, so malformed text gives a discarded value,
    // which must be checked before the object test to get its own message.
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) return error = "is not valid JSON", false;
    if (!root.is_object()) return error = "must be a JSON object of keys and values", false;
    // Keys are read into a copy. With {"cooldown_after_RVs": 5, "int_grace_time": -1} the 5 is
    // read first, then -1 fails, and `values` keeps both old numbers.
    RemoteConfigSnapshot read = values;
    for (const auto& [key, value] : root.items())
        if (!ReadKey(key, value, read, error)) return false;
    values = read;
    return true;
}

void RemoteConfigManager::Start() {
    const BrindleSDKSettings settings = FetchBrindleSDKSettings();
    if (!settings.EventAnalytics) return;
    RemoteConfigSnapshot values = Defaults(settings);
    std::string error;
    // After a failure `values` still holds the defaults, so publishing goes on below in either
    // case.
    if (!ApplyOverrideFile(overrideFile, values, error))
        BrindleLogger(world().log()).Warning("remote configuration " + overrideFile + ": " + error +
                                             "; the defaults are used");
    // All six values are written before the raise, so no handler sees a mix of old and new ones.
    RemoteConfigValues::int_grace_time = values.int_grace_time;
    RemoteConfigValues::int_grace_level = values.int_grace_level;
    RemoteConfigValues::cooldown_between_INTs = values.cooldown_between_INTs;
    RemoteConfigValues::cooldown_after_RVs = values.cooldown_after_RVs;
    RemoteConfigValues::Show_int_if_fail = values.Show_int_if_fail;
    RemoteConfigValues::INT_in_stage = values.INT_in_stage;
    RemoteConfigValues::RaiseOnRemoteConfigValuesReceived();
}

void RegisterRemoteConfigManager(platform::ComponentRegistry& r) {
    r.Register<RemoteConfigManager>("RemoteConfigManager").Field("overrideFile", &RemoteConfigManager::overrideFile);
}

}  // namespace game

#pragma once
// RemoteConfigManager: the stand-in for the publisher's remote configuration. It lives on the
// publisher SDK object. Before its first frame (so every adapter has subscribed by then), and
// only when the settings' EventAnalytics switch is on, it
//   1. pushes the defaults: "int_grace_time", "int_grace_level", "cooldown_between_INTs" and
//      "cooldown_after_RVs" from the settings record, "Show_int_if_fail" and "INT_in_stage" false;
//   2. fetches: reads `overrideFile`, a JSON object holding any of the six keys, e.g.
//        {"int_grace_time": 5, "int_grace_level": 2}
//      (no file: the defaults stay; a file that cannot be read, is not such an object, has an
//      unknown key or a value of the wrong type: one warning line, and the defaults stay);
//   3. copies the six values into RemoteConfigValues and raises OnRemoteConfigValuesReceived.
// With the switch off it does nothing: the values keep their zeros and nothing is raised.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

inline constexpr char kRemoteConfigFile[] = "remote_config.json";

// The six values the remote-configuration service holds.
struct RemoteConfigSnapshot {
    double int_grace_time = 0.0;
    std::int64_t int_grace_level = 0;
    double cooldown_between_INTs = 0.0;
    double cooldown_after_RVs = 0.0;
    bool Show_int_if_fail = false;
    bool INT_in_stage = false;
};

class RemoteConfigManager : public platform::Component {
public:
    std::string overrideFile;  // path of the override file; empty: none

    void Start() override;

    // Applies the override file's values over `values`; returns false (and leaves `values`
    // as they were) when the file exists but is bad, with the reason in `error`.
    static bool ApplyOverrideFile(const std::string& file, RemoteConfigSnapshot& values, std::string& error);
};

void RegisterRemoteConfigManager(platform::ComponentRegistry& r);

}  // namespace game

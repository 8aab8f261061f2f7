// Fuzzes the publisher settings record: any file either reads as a record or gives one error
// line that names the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "publisher/BrindleSDKSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json root =
        nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (root.is_discarded()) return 0;  // the loader reports unreadable JSON before this point
    try {
        (void)game::ParseBrindleSDKSettings(root, "fuzz.json");
    } catch (const game::SettingsError& e) {
        const std::string what = e.what();
        if (what.find("fuzz.json") == std::string::npos || what.find('\n') != std::string::npos) std::abort();
    }
    return 0;
}

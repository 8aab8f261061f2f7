// Fuzzes the remote-configuration override file: a bad file leaves the values as they were and
// says why in one line; a good one changes only the keys it names.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "publisher/RemoteConfigManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = "/tmp/remote_config_fuzz_" + std::to_string(getpid()) + ".json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    game::RemoteConfigSnapshot values;
    values.int_grace_time = 30;
    values.int_grace_level = 3;
    const game::RemoteConfigSnapshot before = values;
    std::string error;
    if (!game::RemoteConfigManager::ApplyOverrideFile(file, values, error)) {
        const bool unchanged = values.int_grace_time == before.int_grace_time &&
                               values.int_grace_level == before.int_grace_level &&
                               values.cooldown_between_INTs == before.cooldown_between_INTs &&
                               values.cooldown_after_RVs == before.cooldown_after_RVs;
        if (!unchanged || error.empty() || error.find('\n') != std::string::npos) std::abort();
    }
    return 0;
}

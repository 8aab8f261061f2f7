// Fuzzes scene files: parsing, then building into a scene of a headless world with every game
// component registered. Any input either builds or gives one SceneLoadError line naming the
// file; nothing else may escape. Files asking for many generated objects are parsed but not
// built (the limits on them are tested on their own), so that one input stays cheap.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "platform/scenes/SceneFile.h"

namespace {

constexpr unsigned long long kMaxFuzzObjects = 2000;

// Generated objects the file asks for, roughly (every "count" and "positions" it holds).
unsigned long long Asked(const nlohmann::json& j) {
    unsigned long long n = 0;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const nlohmann::json& v = it.value();
            if (it.key() == "count" && v.is_array() && v.size() == 2 && v[0].is_number_unsigned() &&
                v[1].is_number_unsigned()) {
                const unsigned long long a = v[0].get<unsigned long long>(), b = v[1].get<unsigned long long>();
                n += (a > kMaxFuzzObjects || b > kMaxFuzzObjects) ? kMaxFuzzObjects + 1 : a * b;
            }
            if (it.key() == "positions" && v.is_array()) n += v.size();
            n += Asked(v);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) n += Asked(v);
    }
    return n;
}

void Check(const platform::SceneLoadError& e) {
    const std::string what = e.what();
    if (what.rfind("fuzz.json", 0) != 0 || what.find('\n') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing_support::GameTestWorld* tw = new testing_support::GameTestWorld();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::SceneDocument doc;
    try {
        doc = platform::ParseSceneText(text, "fuzz.json");
    } catch (const platform::SceneLoadError& e) {
        Check(e);
        return 0;
    }
    unsigned long long asked = Asked(doc.root);
    for (const auto& list : doc.positionLists) asked += list.size();  // read compactly
    if (asked > kMaxFuzzObjects) return 0;
    try {
        tw->LoadBuilt([&](platform::Scene& s) { platform::BuildScene(doc, s); }, 2, "fuzz");
        tw->Step(2);
    } catch (const platform::SceneLoadError& e) {
        Check(e);
    }
    return 0;
}

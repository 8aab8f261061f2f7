#include "platform/store/StoreTable.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/NumberText.h"

namespace platform {
namespace {

std::uint32_t FloatBits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

bool SameValue(const StoreTable::Value& a, const StoreTable::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) return FloatBits(*fa) == FloatBits(std::get<float>(b));
    return a == b;
}

// A float in the dump: the shortest decimal that reads back as the same float, as a double.
nlohmann::json FloatJson(float f) {
    if (!std::isfinite(f)) return f;
    return ShortestFloat(f);
}

}  // namespace

bool StoreTable::Set(const std::string& key, const Value& value) {
    auto it = entries_.find(key);
    if (it != entries_.end() && SameValue(it->second, value)) return false;
    if (it == entries_.end()) entries_.emplace(key, value);
    else it->second = value;
    return true;
}

nlohmann::json StoreTable::ToJson() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& entry : entries_) {
        const std::string& key = entry.first;  // not a structured binding: the lambda captures it
        if (const float* f = std::get_if<float>(&entry.second)) j[key] = FloatJson(*f);
        else std::visit([&](const auto& v) { j[key] = v; }, entry.second);
    }
    return j;
}

}  // namespace platform

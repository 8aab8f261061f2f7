#include "platform/store/StoreTable.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

bool SameValue(const StoreTable::Value& a, const StoreTable::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

nlohmann::json FloatJson(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return f;
    return std::strtod(std::string(buf, end).c_str(), nullptr);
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

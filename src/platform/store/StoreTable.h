#pragma once
// StoreTable: the in-memory entries of a progress store, read and written on the game thread.
// A key holds one int, float or string; reading it as another type gives the fallback.

#include <string>
#include <unordered_map>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class StoreTable {
public:
    using Value = std::variant<int, float, std::string>;
    using Map = std::unordered_map<std::string, Value>;

    template <class T>
    T Read(const std::string& key, const T& fallback) const {
        auto it = entries_.find(key);
        if (it == entries_.end()) return fallback;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : fallback;
    }
    bool Has(const std::string& key) const { return entries_.count(key) != 0; }
    // Stores `value` under `key`; false when the key held exactly this value already (a float
    // is compared bit for bit), so that an unchanged write does nothing.
    bool Set(const std::string& key, const Value& value);
    void Clear() { entries_.clear(); }
    // Every entry as {"key": value}; floats in their shortest exact form (0.1f prints as 0.1).
    nlohmann::json ToJson() const;

    Map& entries() { return entries_; }

private:
    Map entries_;
};

}  // namespace platform

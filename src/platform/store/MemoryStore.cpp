#include <map>
#include <variant>

#include "platform/store/ProgressStore.h"

namespace platform {
namespace {

class MemoryStore : public ProgressStore {
public:
    using Value = std::variant<int, float, std::string>;

    void SetInt(const std::string& key, int value) override { entries_[key] = value; }
    void SetFloat(const std::string& key, float value) override { entries_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { entries_[key] = value; }
    int GetInt(const std::string& key, int fallback) const override { return Read<int>(key, fallback); }
    float GetFloat(const std::string& key, float fallback) const override { return Read<float>(key, fallback); }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        return Read<std::string>(key, fallback);
    }
    bool HasKey(const std::string& key) const override { return entries_.count(key) != 0; }
    void DeleteAll() override { entries_.clear(); }
    void Commit() override {}
    void Flush() override {}
    nlohmann::json ToJson() const override {
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [k, v] : entries_) std::visit([&](const auto& x) { j[k] = x; }, v);
        return j;
    }

private:
    template <class T>
    T Read(const std::string& key, const T& fallback) const {
        auto it = entries_.find(key);
        if (it == entries_.end()) return fallback;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : fallback;
    }

    std::map<std::string, Value> entries_;
};

}  // namespace

std::unique_ptr<ProgressStore> MakeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace platform

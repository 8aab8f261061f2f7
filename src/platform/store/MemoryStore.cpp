/*
 * Keeps progress entries in a table that lives and dies with the store object, by passing each
 * read and write straight to it. The grouping calls and SaveFault keep the base class's empty
 * defaults, so writes inside a StoreOperation simply take effect one by one.
 */
#include "platform/store/ProgressStore.h"

#include <nlohmann/json.hpp>

#include "platform/store/StoreTable.h"

namespace platform {
namespace {

class MemoryStore : public ProgressStore {
public:
    void SetInt(const std::string& key, int value) override { table_.Set(key, value); }
    void SetFloat(const std::string& key, float value) override { table_.Set(key, value); }
    void SetString(const std::string& key, const std::string& value) override { table_.Set(key, value); }
    int GetInt(const std::string& key, int fallback) const override { return table_.Read<int>(key, fallback); }
    float GetFloat(const std::string& key, float fallback) const override { return table_.Read<float>(key, fallback); }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        return table_.Read<std::string>(key, fallback);
    }
    bool HasKey(const std::string& key) const override { return table_.Has(key); }
    void DeleteAll() override { table_.Clear(); }
    // Nothing waits to be written, so Commit and Flush have no work and return at once.
    void Commit() override {}
    void Flush() override {}
    nlohmann::json ToJson() const override { return table_.ToJson(); }

private:
    StoreTable table_;
};

}  // namespace

std::unique_ptr<ProgressStore> MakeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace platform

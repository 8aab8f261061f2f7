#pragma once
// The progress store: the game's persistent key-value store. Each key holds one int, float
// or string. Reads and writes go to an in-memory table at once; changed entries are
// committed to one SQLite file away from the frame (at most every 100 ms, and at every
// Commit). The frame never waits on disk. The writes of one game operation (a bill moving
// from a stack to the bank, a purchase) are grouped with StoreOperation, so that the file
// gets all of them in one commit or none of them.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/store/StoreKey.h"

namespace platform {

class Log;

class ProgressStore {
public:
    virtual ~ProgressStore() = default;

    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // A missing key, or one holding another type, reads as `fallback`.
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual float GetFloat(const std::string& key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    // Removes every key; committed at once.
    virtual void DeleteAll() = 0;

    // Typed keys: written and read with the type the key carries.
    void Set(const Key<int>& key, int value) { SetInt(key.name, value); }
    void Set(const Key<float>& key, float value) { SetFloat(key.name, value); }
    void Set(const Key<std::string>& key, const std::string& value) { SetString(key.name, value); }
    int Get(const Key<int>& key, int fallback = 0) const { return GetInt(key.name, fallback); }
    float Get(const Key<float>& key, float fallback = 0.0f) const { return GetFloat(key.name, fallback); }
    std::string Get(const Key<std::string>& key, const std::string& fallback = "") const {
        return GetString(key.name, fallback);
    }
    template <class T>
    bool HasKey(const Key<T>& key) const {
        return HasKey(key.name);
    }

    // Opens and closes a group of writes (use StoreOperation): every write from the outermost
    // BeginOperation to its EndOperation reaches the file in one commit, or none does. Groups
    // nest; the outermost one hands its writes over when it closes, without waiting on disk.
    // Reads see every write at once, in a group or not.
    virtual void BeginOperation() {}
    virtual void EndOperation() {}

    // Hands the changed entries to the writer now (scene change, pause, quit); does not wait.
    virtual void Commit() = 0;
    // Commits and waits until everything is on disk (quit), or until the attempt failed.
    virtual void Flush() = 0;
    // Why the last save failed (one line), or empty when everything handed over is on disk.
    virtual std::string SaveFault() const { return {}; }
    // Every entry as {"key": value}, for --dump-store.
    virtual nlohmann::json ToJson() const = 0;
};

// One game operation's writes, grouped for as long as this lives (see BeginOperation).
class StoreOperation {
public:
    explicit StoreOperation(ProgressStore& store) : store_(store) { store_.BeginOperation(); }
    ~StoreOperation() { store_.EndOperation(); }
    StoreOperation(const StoreOperation&) = delete;
    StoreOperation& operator=(const StoreOperation&) = delete;

private:
    ProgressStore& store_;
};

// A store that lives in memory only (tests).
std::unique_ptr<ProgressStore> MakeMemoryStore();

}  // namespace platform

namespace platform {

// Opens the store file "progress.sqlite" in `dataDir` (created if missing). A file that
// cannot be opened or is corrupt is moved aside (the log says where) and the store starts
// empty. Throws std::runtime_error with one clear line when `dataDir` is unusable.
std::unique_ptr<ProgressStore> OpenSqliteStore(const std::string& dataDir, Log& log);

}  // namespace platform

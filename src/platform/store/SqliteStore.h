#pragma once
// SqliteStore: the progress store on one SQLite file, "progress.sqlite" in the data directory,
// holding the table entries(key TEXT PRIMARY KEY, type TEXT, value) with type "int", "float"
// or "string". Reads and writes go to an in-memory table on the game thread; a writer thread
// owns the database (opening included), so the game thread never touches disk. Without worker
// threads (platform/core/BackgroundWork.h) the game thread opens the database and the frame
// loop writes the commits between frames. Changed
// entries are committed in one transaction at most every `commitInterval`, at once on
// Commit() and DeleteAll(), and before the store is destroyed. The writes of an open
// operation (BeginOperation) wait on the game thread until it closes and then join the next
// commit together.
// Every operation except the destructor is for the game thread only.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>

#include "platform/core/BackgroundWork.h"
#include "platform/store/ProgressStore.h"
#include "platform/store/StoreTable.h"

namespace platform {

class SqliteStore : public ProgressStore {
public:
    using Value = StoreTable::Value;
    static constexpr std::chrono::milliseconds kCommitInterval{100};

    // Opens or creates the file (see OpenSqliteStore); throws std::runtime_error when the data
    // directory is unusable or the file cannot be opened even after moving a bad one aside.
    SqliteStore(const std::string& dataDir, Log& log, std::chrono::milliseconds commitInterval = kCommitInterval);
    // Commits what is left and waits for it.
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void SetInt(const std::string& key, int value) override { Set(key, Value(value)); }
    void SetFloat(const std::string& key, float value) override { Set(key, Value(value)); }
    void SetString(const std::string& key, const std::string& value) override { Set(key, Value(value)); }
    int GetInt(const std::string& key, int fallback = 0) const override { return table_.Read<int>(key, fallback); }
    float GetFloat(const std::string& key, float fallback = 0.0f) const override {
        return table_.Read<float>(key, fallback);
    }
    std::string GetString(const std::string& key, const std::string& fallback = "") const override {
        return table_.Read<std::string>(key, fallback);
    }
    bool HasKey(const std::string& key) const override { return table_.Has(key); }
    void DeleteAll() override;

    void BeginOperation() override { ++operationDepth_; }
    void EndOperation() override;

    void Commit() override;
    // A failed save during Flush is not logged: the caller reads SaveFault() and says so.
    void Flush() override;
    std::string SaveFault() const override;
    nlohmann::json ToJson() const override;

    // The store file.
    const std::filesystem::path& path() const { return path_; }
    // Transactions written so far (empty commits are not written and not counted).
    long long commitCount() const;

    // What the file holds after each commit, for checks of whole runs: `observer` is called on
    // the writer thread after every successful commit with every entry then on disk. Set it
    // before the first write.
    using CommitObserver = std::function<void(const StoreTable::Map& committed)>;
    void SetCommitObserver(CommitObserver observer);
    // The longest a change waits for its commit (kCommitInterval unless set).
    void SetCommitInterval(std::chrono::milliseconds interval);

private:
    using Table = StoreTable::Map;
    // Changes not yet handed to the database: a clear-all (first), then the entries.
    struct Batch {
        bool clearAll = false;
        Table entries;
    };
    struct Database;

    void Set(const std::string& key, Value value);
    std::uint64_t RequestCommit();  // under mutex_; returns the request's sequence number

    void Open(Database& db);  // throws std::runtime_error
    void WriterMain(std::promise<void>* opened);
    void WriterLoop(Database& db);
    void WriteDue();              // without a writer thread: what the writer would write now
    void WriteNext(Database& db);  // writes the pending batch and answers the requests so far
    void WriteBatch(Database& db, const Batch& batch);
    void Requeue(Batch failed);  // under mutex_
    void Committed(const Batch& batch);  // writer thread: brings committed_ up to date

    std::filesystem::path dir_;
    std::filesystem::path path_;
    Log& log_;
    std::chrono::milliseconds commitInterval_;
    StoreTable table_;  // game thread only
    int operationDepth_ = 0;  // open operations; game thread only
    Batch operation_;         // the writes of the open operation; game thread only
    Table committed_;         // what the file holds; writer thread only

    mutable std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    std::condition_variable written_;
    Batch pending_;
    std::uint64_t requestedSeq_ = 0;
    std::uint64_t writtenSeq_ = 0;
    bool commitRequested_ = false;
    bool stop_ = false;
    long long commits_ = 0;
    int flushing_ = 0;       // Flush calls waiting
    std::string saveFault_;  // why the last write failed; empty after a good one
    CommitObserver observer_;

    // The writer's own (the game thread's without a writer thread).
    std::chrono::steady_clock::time_point lastCommit_ = std::chrono::steady_clock::now();
    bool failing_ = false;

    // Without a writer thread: the database and the step that writes it.
    std::unique_ptr<Database> db_;
    std::optional<BackgroundStep> step_;
    std::thread writer_;
};

}  // namespace platform

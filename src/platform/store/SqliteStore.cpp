#include "platform/store/SqliteStore.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "progress.sqlite";

// An SQLite failure, with its primary result code (SQLITE_CORRUPT for a failed check).
struct SqliteError : std::runtime_error {
    SqliteError(const std::string& what, int code) : std::runtime_error(what), code(code) {}
    // Whether the file itself is at fault: not when another program holds it or the disk is
    // full, which moving the file aside would not cure.
    bool FileAtFault() const { return code != SQLITE_BUSY && code != SQLITE_LOCKED && code != SQLITE_FULL && code != SQLITE_NOMEM; }
    int code;
};

void CheckDataDir(const fs::path& dir) {
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
        throw std::runtime_error("data directory " + dir.string() + " is not a directory");
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create data directory " + dir.string() + ": " + ec.message());
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        throw std::runtime_error("data directory " + dir.string() + " is not writable");
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames `file` (and any journal beside it) to a free "<file>.corrupt-<timestamp>[-n]" name.
fs::path MoveAside(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + Timestamp();
    fs::path aside = base;
    for (int n = 2; fs::exists(aside) || fs::exists(aside.string() + "-journal"); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file, aside);
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        std::error_code ec;
        if (fs::exists(file.string() + side, ec)) fs::rename(file.string() + side, aside.string() + side, ec);
    }
    return aside;
}

}  // namespace

// The connection and its prepared statements; lives on the writer thread.
struct SqliteStore::Database {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;

    ~Database() { Close(); }
    void Close() {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }
    [[noreturn]] void Fail(const std::string& what, int rc) const {
        const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        throw SqliteError(what + ": " + msg, rc & 0xff);
    }
    // Runs `sql`; a failure says `what` was being done (not the statement).
    void Exec(const char* sql, const char* what) const {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) Fail(what, rc);
    }

    // Opens the file, checks it and reads every entry into `out`.
    void Open(const fs::path& path, Table& out, Log& log) {
        // A file this open makes has nothing to check (a player's first start).
        std::error_code ec;
        const bool made = !fs::exists(path, ec) && !ec;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) Fail("cannot open", rc);
        sqlite3_busy_timeout(db, 2000);
        if (!made) CheckIntegrity();
#ifdef __EMSCRIPTEN__
        // In the browser page the file lives in the page's memory and is copied to IndexedDB
        // between frames, never during a commit: the journal can stay in memory and the lock
        // stay held, which spares every commit the page file system's calls (a journal file
        // made and deleted, the look for one left behind before each write).
        Exec("PRAGMA locking_mode=EXCLUSIVE", "cannot hold the file");
        Exec("PRAGMA journal_mode=MEMORY", "cannot set the journal mode");
#else
        // Rollback journal with full sync: one file at rest, and a commit that returned is on disk.
        Exec("PRAGMA journal_mode=DELETE", "cannot set the journal mode");
#endif
        Exec("PRAGMA synchronous=FULL", "cannot set full sync");
        Exec("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
             "cannot create the entries table");
        Load(out, log);
        rc = sqlite3_prepare_v2(db,
                                "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                                -1, &upsert, nullptr);
        if (rc != SQLITE_OK) Fail("cannot prepare", rc);
    }

    void CheckIntegrity() const {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
        if (rc != SQLITE_OK) Fail("cannot read", rc);
        rc = sqlite3_step(s);
        std::string result = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) Fail("cannot read", rc);
        if (result != "ok") throw SqliteError("integrity check failed: " + result, SQLITE_CORRUPT);
    }

    void Load(Table& out, Log& log) const {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM entries", -1, &s, nullptr);
        if (rc != SQLITE_OK) Fail("cannot read entries", rc);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string key;
            std::optional<Value> value = ReadEntry(s, key);
            if (value) out[key] = std::move(*value);
            else if (sqlite3_column_type(s, 0) != SQLITE_TEXT) log.Warning("progress store: ignoring entry with a NULL or non-text key");
            else log.Warning("progress store: ignoring entry \"" + key + "\", which is not a value of its type");
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) Fail("cannot read entries", rc);
    }

    // The entry of the current row, or nullopt when its key, type or value is damaged (another
    // type, out of the type's range, NULL); `key` is set to the row's key.
    static std::optional<Value> ReadEntry(sqlite3_stmt* s, std::string& key) {
        const bool keyOk = sqlite3_column_type(s, 0) == SQLITE_TEXT;
        if (keyOk) key = Text(s, 0);
        const std::string type = sqlite3_column_type(s, 1) == SQLITE_TEXT ? Text(s, 1) : "";
        const int stored = sqlite3_column_type(s, 2);
        if (!keyOk) return std::nullopt;
        if (type == "int" && stored == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
            return Value(static_cast<int>(v));
        }
        if (type == "float" && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
            const double v = sqlite3_column_double(s, 2);
            if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
            return Value(static_cast<float>(v));
        }
        if (type == "string" && stored == SQLITE_TEXT) return Value(Text(s, 2));
        return std::nullopt;
    }

    static std::string Text(sqlite3_stmt* s, int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
    }

    void Put(const std::string& key, const Value& value) const {
        sqlite3_reset(upsert);
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(upsert, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(upsert, 3, *f);
        } else {
            const std::string& str = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text(upsert, 3, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(upsert);
        if (rc != SQLITE_DONE) Fail("cannot write \"" + key + "\"", rc);
    }
};

std::unique_ptr<ProgressStore> OpenSqliteStore(const std::string& dataDir, Log& log) {
    return std::make_unique<SqliteStore>(dataDir, log);
}

SqliteStore::SqliteStore(const std::string& dataDir, Log& log, std::chrono::milliseconds commitInterval)
    : dir_(dataDir), path_(fs::path(dataDir) / kFileName), log_(log), commitInterval_(commitInterval) {
    CheckDataDir(dir_);
    if (!WorkerThreads()) {
        db_ = std::make_unique<Database>();
        Open(*db_);
        committed_ = table_.entries();
        step_.emplace([this] { WriteDue(); });
        return;
    }
    std::promise<void> opened;
    std::future<void> result = opened.get_future();
    writer_ = std::thread([this, &opened] { WriterMain(&opened); });
    try {
        result.get();
    } catch (...) {
        writer_.join();
        throw;
    }
}

SqliteStore::~SqliteStore() {
    if (operationDepth_ > 0) {
        operationDepth_ = 1;
        EndOperation();
    }
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        RequestCommit();
    }
    if (db_) {
        WriteNext(*db_);
        return;
    }
    wake_.notify_all();
    writer_.join();
}

void SqliteStore::Set(const std::string& key, Value value) {
    if (!table_.Set(key, value)) return;
    if (operationDepth_ > 0) {
        operation_.entries.insert_or_assign(key, std::move(value));
        return;
    }
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        first = pending_.entries.empty() && !pending_.clearAll;
        pending_.entries.insert_or_assign(key, std::move(value));
    }
    // The writer sleeps while nothing is pending; it is woken once per batch.
    if (first) wake_.notify_one();
}

void SqliteStore::DeleteAll() {
    table_.Clear();
    if (operationDepth_ > 0) {
        operation_ = Batch{};
        operation_.clearAll = true;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        pending_.entries.clear();
        pending_.clearAll = true;
        RequestCommit();
    }
    wake_.notify_all();
}

void SqliteStore::EndOperation() {
    if (operationDepth_ == 0 || --operationDepth_ > 0) return;
    Batch done = std::move(operation_);
    operation_ = Batch{};
    if (!done.clearAll && done.entries.empty()) return;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        wake = done.clearAll || (pending_.entries.empty() && !pending_.clearAll);
        if (done.clearAll) {
            pending_ = std::move(done);  // the clear-all removes whatever was pending before it
            RequestCommit();
        } else {
            for (auto& [key, value] : done.entries) pending_.entries.insert_or_assign(key, std::move(value));
        }
    }
    if (wake) wake_.notify_all();
}

void SqliteStore::SetCommitObserver(CommitObserver observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void SqliteStore::SetCommitInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(mutex_);
    commitInterval_ = interval;
}

void SqliteStore::Commit() {
    {
        std::lock_guard lock(mutex_);
        RequestCommit();
    }
    wake_.notify_all();
}

void SqliteStore::Flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t seq = RequestCommit();
    ++flushing_;
    if (db_) {
        lock.unlock();
        WriteNext(*db_);
        lock.lock();
    }
    wake_.notify_all();
    written_.wait(lock, [&] { return writtenSeq_ >= seq; });
    --flushing_;
}

std::string SqliteStore::SaveFault() const {
    std::lock_guard lock(mutex_);
    return saveFault_;
}

std::uint64_t SqliteStore::RequestCommit() {
    commitRequested_ = true;
    return ++requestedSeq_;
}

long long SqliteStore::commitCount() const {
    std::lock_guard lock(mutex_);
    return commits_;
}

nlohmann::json SqliteStore::ToJson() const { return table_.ToJson(); }

void SqliteStore::Open(Database& db) {
    try {
        try {
            db.Open(path_, table_.entries(), log_);
        } catch (const SqliteError& e) {
            if (e.code == SQLITE_BUSY || e.code == SQLITE_LOCKED) throw std::runtime_error("it is in use by another program");
            if (!e.FileAtFault()) throw;
            db.Close();
            table_.Clear();
            const fs::path aside = MoveAside(path_);
            log_.Error("progress store " + path_.string() + " could not be read (" + e.what() + "); moved it to " +
                       aside.string() + " and starting with empty progress");
            db.Open(path_, table_.entries(), log_);
        }
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot open progress store " + path_.string() + ": " + e.what());
    }
}

void SqliteStore::WriterMain(std::promise<void>* opened) {
    Database db;
    try {
        Open(db);
    } catch (const std::exception&) {
        opened->set_exception(std::current_exception());
        return;
    }
    committed_ = table_.entries();
    opened->set_value();
    WriterLoop(db);
}

void SqliteStore::WriterLoop(Database& db) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || commitRequested_ || pending_.clearAll || !pending_.entries.empty(); });
        // Changes without a request wait for the next periodic commit; a request cuts the wait short.
        wake_.wait_until(lock, lastCommit_ + commitInterval_, [&] { return stop_ || commitRequested_; });
        lock.unlock();
        WriteNext(db);
        lock.lock();
        // A request that came while writing (the destructor's last one) is written first.
        if (stop_ && !commitRequested_) return;
    }
}

void SqliteStore::WriteDue() {
    {
        std::lock_guard lock(mutex_);
        const bool changes = pending_.clearAll || !pending_.entries.empty();
        if (!commitRequested_ && !(changes && std::chrono::steady_clock::now() >= lastCommit_ + commitInterval_))
            return;
    }
    WriteNext(*db_);
}

void SqliteStore::WriteNext(Database& db) {
    std::unique_lock lock(mutex_);
    const CommitObserver observer = observer_;
    Batch batch = std::move(pending_);
    pending_ = Batch{};
    const std::uint64_t seq = requestedSeq_;
    commitRequested_ = false;
    lock.unlock();

    bool ok = true;
    std::string fault;
    if (batch.clearAll || !batch.entries.empty()) {
        try {
            WriteBatch(db, batch);
            Committed(batch);
            if (observer) observer(committed_);
            if (failing_) log_.Info("progress store: saving works again");
            failing_ = false;
        } catch (const std::exception& e) {
            ok = false;
            fault = "cannot save to " + path_.string() + " (" + e.what() + ")";
        }
        lastCommit_ = std::chrono::steady_clock::now();
    }

    lock.lock();
    if (!ok) {
        // A Flush caller (the quit) reports the fault itself; a failure at the very end loses
        // the changes, so it does not promise a retry.
        if (stop_ && saveFault_.empty()) log_.Error("progress store: " + fault + "; the last changes are lost");
        else if (!failing_ && flushing_ == 0) log_.Error("progress store: " + fault + "; will retry");
        // Either way the fault has been told: the retries that follow stay quiet until saving
        // works again, so nothing contradicts the verdict the quit gave.
        failing_ = true;
        saveFault_ = fault;
    } else if (batch.clearAll || !batch.entries.empty()) {
        saveFault_.clear();
    }
    if (ok && (batch.clearAll || !batch.entries.empty())) ++commits_;
    if (!ok) Requeue(std::move(batch));
    writtenSeq_ = seq;
    written_.notify_all();
}

void SqliteStore::WriteBatch(Database& db, const Batch& batch) {
    db.Exec("BEGIN IMMEDIATE", "cannot begin a transaction");
    try {
        if (batch.clearAll) db.Exec("DELETE FROM entries", "cannot clear the entries");
        for (const auto& [key, value] : batch.entries) db.Put(key, value);
        db.Exec("COMMIT", "cannot commit");
    } catch (...) {
        sqlite3_exec(db.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteStore::Committed(const Batch& batch) {
    if (batch.clearAll) committed_.clear();
    for (const auto& [key, value] : batch.entries) committed_.insert_or_assign(key, value);
}

void SqliteStore::Requeue(Batch failed) {
    if (pending_.clearAll) return;  // a later delete-all supersedes the failed changes
    for (auto& [key, value] : pending_.entries) failed.entries.insert_or_assign(key, std::move(value));
    pending_ = std::move(failed);
}

}  // namespace platform

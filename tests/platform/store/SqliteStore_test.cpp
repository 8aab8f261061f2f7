#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "DiskCallRecorder.h"
#include "TestWorld.h"
#include "platform/store/SqliteStore.h"

using namespace platform;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Rows of the store file as "key|type|value", read through a connection of our own.
std::vector<std::string> FileRows(const fs::path& file) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM entries ORDER BY key", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < 3; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                row += (c ? "|" : "") + std::string(text ? text : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

class SqliteStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<SqliteStore> Open(std::chrono::milliseconds interval = SqliteStore::kCommitInterval) {
        return std::make_unique<SqliteStore>(dir.path().string(), log, interval);
    }
    fs::path File() const { return dir.path() / "progress.sqlite"; }

    TempDir dir;
    RecordingLog log;
};

TEST_F(SqliteStoreTest, TypedKeysDefaultsAndCrossTypeReads) {
    auto store = Open();
    store->SetInt("Money", 42);
    store->SetFloat("Speed", 7.5f);
    store->SetString("Guide", "OK");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Reads with explicit fallbacks -1, -1.5 and "none": only the key's own type gives its value.
    const Case cases[] = {
        {"Money", 42, -1.5f, "none"},
        {"Speed", -1, 7.5f, "none"},
        {"Guide", -1, -1.5f, "OK"},
        {"Missing", -1, -1.5f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(store->GetString(c.key, "none"), c.asString);
    }
    // The store's own defaults.
    EXPECT_EQ(store->GetInt("Missing"), 0);
    EXPECT_EQ(store->GetFloat("Missing"), 0.0f);
    EXPECT_EQ(store->GetString("Missing"), "");
    EXPECT_TRUE(store->HasKey("Money"));
    EXPECT_TRUE(store->HasKey("Guide"));
    EXPECT_FALSE(store->HasKey("Missing"));
    // A key takes the type of its last write.
    store->SetString("Money", "lots");
    EXPECT_EQ(store->GetInt("Money", -1), -1);
    EXPECT_EQ(store->GetString("Money"), "lots");
}

TEST_F(SqliteStoreTest, ValuesSurviveReopenWithTheirTypes) {
    {
        auto store = Open();
        store->SetInt("Money", -2147483647 - 1);
        store->SetFloat("Speed", 0.1f);
        store->SetString(" 3153", "Destroy");
        store->SetString("Empty", "");
    }  // destruction commits
    auto store = Open();
    EXPECT_EQ(store->GetInt("Money"), -2147483647 - 1);
    EXPECT_EQ(store->GetFloat("Speed"), 0.1f);
    EXPECT_EQ(store->GetString(" 3153"), "Destroy");
    EXPECT_TRUE(store->HasKey("Empty"));
    EXPECT_EQ(store->ToJson().dump(), R"({" 3153":"Destroy","Empty":"","Money":-2147483648,"Speed":0.1})");
}

TEST_F(SqliteStoreTest, DeleteAllRemovesEveryKeyAndCommitsAtOnce) {
    auto store = Open(1h);  // no periodic commit: only DeleteAll may write
    store->SetInt("Money", 5);
    store->Flush();
    store->SetInt("Level", 3);
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("Money"));
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(store->GetInt("Money", 9), 9);
    for (int i = 0; i < 200 && store->commitCount() < 2; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(FileRows(File()), std::vector<std::string>{});
    store->SetInt("Level", 2);  // written after the delete-all: kept
    store->Flush();
    EXPECT_EQ(FileRows(File()), std::vector<std::string>{"Level|int|2"});
}

TEST_F(SqliteStoreTest, UnchangedWritesDoNothing) {
    auto store = Open(1h);
    store->SetInt("Money", 5);
    store->SetFloat("Speed", 7.0f);
    store->SetString("Guide", "OK");
    store->Flush();
    ASSERT_EQ(store->commitCount(), 1);
    for (int i = 0; i < 100; ++i) {
        store->SetInt("Money", 5);
        store->SetFloat("Speed", 7.0f);
        store->SetString("Guide", "OK");
    }
    store->Flush();
    store->Commit();
    store->Flush();
    EXPECT_EQ(store->commitCount(), 1);
}

TEST_F(SqliteStoreTest, ChangesAreBatchedIntoOneTransaction) {
    auto store = Open(1h);
    for (int round = 0; round < 50; ++round)
        for (int k = 0; k < 10; ++k) store->SetInt("Stack" + std::to_string(k) + "MoneySpawner", round);
    EXPECT_EQ(store->commitCount(), 0);
    EXPECT_EQ(FileRows(File()).size(), 0u);
    store->Flush();
    EXPECT_EQ(store->commitCount(), 1);
    const auto rows = FileRows(File());
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0], "Stack0MoneySpawner|int|49");
}

// An open operation holds its writes back from every commit, a requested one included, and
// hands them over whole when its outermost group closes; reads see them at once.
TEST_F(SqliteStoreTest, AnOperationReachesTheFileWholeOrNotAtAll) {
    auto store = Open(0ms);  // the writer commits whatever is pending at once
    store->SetInt("StackMoneySpawner", 3);
    store->Flush();
    {
        StoreOperation payIn(*store);
        store->SetInt("StackMoneySpawner", 0);
        EXPECT_EQ(store->GetInt("StackMoneySpawner"), 0);
        store->Flush();  // a commit in the middle of the operation writes none of it
        EXPECT_EQ(FileRows(File()), std::vector<std::string>{"StackMoneySpawner|int|3"});
        {
            StoreOperation inner(*store);
            store->SetInt("Money", 3);
        }
        store->Flush();  // the inner group closing hands nothing over
        EXPECT_EQ(FileRows(File()), std::vector<std::string>{"StackMoneySpawner|int|3"});
    }
    store->Flush();
    EXPECT_EQ(FileRows(File()), (std::vector<std::string>{"Money|int|3", "StackMoneySpawner|int|0"}));
}

TEST_F(SqliteStoreTest, AClearAllInAnOperationIsCommittedWithTheWritesAfterIt) {
    auto store = Open(1h);
    store->SetInt("Money", 5);
    store->SetInt("Level", 11);
    store->Flush();
    {
        StoreOperation clearAll(*store);
        store->DeleteAll();
        store->SetInt("Level", 2);
        store->Flush();
        EXPECT_EQ(FileRows(File()), (std::vector<std::string>{"Level|int|11", "Money|int|5"}));
    }
    for (int i = 0; i < 200 && store->commitCount() < 2; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(FileRows(File()), std::vector<std::string>{"Level|int|2"});
}

// The observer sees every commit with the whole content of the file, and an operation still
// open when the store closes is saved with the rest.
TEST_F(SqliteStoreTest, TheCommitObserverSeesWhatTheFileHolds) {
    std::mutex m;
    std::vector<StoreTable::Map> seen;
    {
        auto store = Open(0ms);
        store->SetCommitObserver([&](const StoreTable::Map& committed) {
            std::lock_guard lock(m);
            seen.push_back(committed);
        });
        store->SetInt("Money", 1);
        store->Flush();
        store->BeginOperation();
        store->SetInt("Money", 2);
        store->SetString(" 232", "Destroy");
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].size(), 1u);
    EXPECT_EQ(std::get<int>(seen[1].at("Money")), 2);
    EXPECT_EQ(std::get<std::string>(seen[1].at(" 232")), "Destroy");
    EXPECT_EQ(FileRows(File()), (std::vector<std::string>{" 232|string|Destroy", "Money|int|2"}));
}

TEST_F(SqliteStoreTest, PeriodicCommitsComeWithoutARequestButAtMostEvery100ms) {
    auto store = Open();
    const auto start = std::chrono::steady_clock::now();
    int frame = 0;
    while (std::chrono::steady_clock::now() - start < 1s) {
        store->SetInt("Money", ++frame);
        std::this_thread::sleep_for(1ms);
    }
    const long long commits = store->commitCount();
    EXPECT_GE(commits, 2);   // written without any Commit
    EXPECT_LE(commits, 12);  // 1 s at one commit per 100 ms, plus the first
    store->Flush();
    EXPECT_EQ(FileRows(File()), std::vector<std::string>{"Money|int|" + std::to_string(frame)});
}

// A child writes, makes some of it durable, then dies by SIGKILL; the parent reopens.
enum class Durability { Flush, CommitAndWait };

void RunChildAndKill(const fs::path& dir, Durability how) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingLog childLog;
        SqliteStore store(dir.string(), childLog, 1h);
        for (int i = 0; i < 100; ++i) store.SetInt("Piece" + std::to_string(i), i);
        store.SetFloat("Speed", 9.5f);
        store.SetString("Guide", "OK");
        if (how == Durability::Flush) {
            store.Flush();
        } else {
            store.Commit();
            while (store.commitCount() < 1) std::this_thread::sleep_for(1ms);
        }
        store.SetInt("NotCommitted", 1);  // never handed to the writer before the kill
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(SqliteStoreTest, SigkillAfterFlushOrCommitLosesNothingCommitted) {
    for (Durability how : {Durability::Flush, Durability::CommitAndWait}) {
        SCOPED_TRACE(how == Durability::Flush ? "Flush" : "Commit and wait");
        TempDir childDir;
        RunChildAndKill(childDir.path(), how);
        SqliteStore store(childDir.path().string(), log);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(store.GetInt("Piece" + std::to_string(i), -1), i);
        EXPECT_EQ(store.GetFloat("Speed"), 9.5f);
        EXPECT_EQ(store.GetString("Guide"), "OK");
        EXPECT_FALSE(store.HasKey("NotCommitted"));
    }
    EXPECT_FALSE(log.Contains("could not be read"));
}

TEST_F(SqliteStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsFresh) {
    const std::string garbage(4096, '\x5a');
    std::ofstream(File(), std::ios::binary) << "not a database at all" << garbage;
    auto store = Open();
    EXPECT_FALSE(store->HasKey("Money"));
    ASSERT_TRUE(log.Contains("could not be read"));
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("progress.sqlite.corrupt-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::file_size(aside[0]), 21 + garbage.size());  // kept as it was
    EXPECT_TRUE(log.Contains(aside[0].string()));
    // The fresh store works and persists.
    store->SetInt("Money", 7);
    store.reset();
    EXPECT_EQ(Open()->GetInt("Money"), 7);
}

TEST_F(SqliteStoreTest, DamagedEntriesReadAsAbsentWithOneWarningEachAndStartUpGoesOn) {
    // A file written by another program: no NOT NULL on the columns, values of the wrong type.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TABLE entries(key TEXT PRIMARY KEY, type TEXT, value);"
                           "INSERT INTO entries VALUES('Money', 'int', 'lots'), ('MaxCollect', 'int', 99999999999),"
                           "('Power', 'int', 2.9), ('Speed', 'float', NULL), ('Guide', 'string', NULL),"
                           "('GDPR', NULL, 1), (NULL, 'int', 3), ('Huge', 'float', 1e300),"
                           "('Level', 'int', 3), ('VibrationStatus', 'string', 'Off'), ('Far', 'float', 2);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    auto store = Open();
    for (const char* bad : {"Money", "MaxCollect", "Power", "Speed", "Guide", "GDPR", "Huge"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(store->HasKey(bad));
        EXPECT_EQ(store->GetInt(bad, -1), -1);
        EXPECT_TRUE(log.Contains(std::string("ignoring entry \"") + bad + "\""));
    }
    EXPECT_TRUE(log.Contains("ignoring entry with a NULL or non-text key"));
    EXPECT_EQ(log.lines().size(), 8u) << "one warning a damaged entry";
    EXPECT_EQ(store->GetInt("Level"), 3);
    EXPECT_EQ(store->GetString("VibrationStatus"), "Off");
    EXPECT_EQ(store->GetFloat("Far"), 2.0f);

    // The game writes a fresh value over a damaged one; the valid entries stay as they were.
    store->SetInt("Money", 5);
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("Money"), 5);
    EXPECT_EQ(store->GetInt("Level"), 3);
    const std::vector<std::string> rows = FileRows(File());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Level|int|3"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Money|int|5"), rows.end());
}

// A save that fails (here the journal cannot be created: a directory has its name, which stops
// root too) is kept for a retry; Flush leaves the reporting to its caller through SaveFault.
TEST_F(SqliteStoreTest, AFailedFlushIsReportedThroughSaveFaultNotAsARetry) {
    auto store = Open();
    store->SetInt("Money", 1);
    store->Flush();
    EXPECT_EQ(store->SaveFault(), "");
    const fs::path blocker = File().string() + "-journal";
    fs::create_directory(blocker);
    store->SetInt("Money", 2);
    store->Flush();
    EXPECT_NE(store->SaveFault().find("cannot save to " + File().string()), std::string::npos) << store->SaveFault();
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    fs::remove(blocker);
    store->Flush();  // the failed change was kept
    EXPECT_EQ(store->SaveFault(), "");
    store.reset();
    EXPECT_EQ(Open()->GetInt("Money"), 2);
}

TEST_F(SqliteStoreTest, FileLockedByAnotherProgramIsAnErrorAndStaysWhereItIs) {
    Open()->SetInt("Money", 3);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        Open();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("in use by another program"), std::string::npos) << e.what();
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(log.Contains("could not be read"));
    EXPECT_EQ(Open()->GetInt("Money"), 3);
}

TEST_F(SqliteStoreTest, UnusableDataDirectoryThrowsOneClearLine) {
    const fs::path file = dir.path() / "plain-file";
    std::ofstream(file) << "x";
    for (const fs::path& bad : {file, file / "sub"}) {
        SCOPED_TRACE(bad.string());
        try {
            SqliteStore store(bad.string(), log);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(bad.string()), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
    EXPECT_TRUE(fs::is_regular_file(file));  // nothing else is touched
}

TEST_F(SqliteStoreTest, FileIsReadableWithTheSqlite3Command) {
    {
        auto store = Open();
        store->SetInt("Level", 2);
    }
    const std::string cmd = "sqlite3 '" + File().string() + "' \"SELECT key, type, value FROM entries\" 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[256] = {};
    const size_t n = fread(buf, 1, sizeof buf - 1, p);
    const int status = pclose(p);
    if (WEXITSTATUS(status) == 127) GTEST_SKIP() << "no sqlite3 command";
    EXPECT_EQ(std::string(buf, n), "Level|int|2\n");
}

TEST_F(SqliteStoreTest, TheFrameThreadMakesNoDiskCalls) {
    testing_support::DiskCallRecorder disk;
    testing_support::TestWorld tw(Open());
    struct Writer : Component {
        int frame = 0;
        void Update() override {
            ++frame;
            for (int k = 0; k < 10; ++k) world().store().SetInt("Key" + std::to_string(k), frame * 10 + k);
            if (frame % 20 == 0) world().store().Commit();
        }
    };
    tw.Create("writer").AddComponent<Writer>();
    tw.Step(120);
    tw.store().DeleteAll();
    tw.store().SetString("Guide", "OK");
    tw.store().Flush();
    EXPECT_GT(disk.TotalCalls(), 0);
    EXPECT_EQ(disk.CallsFrom(std::this_thread::get_id()), 0);
    EXPECT_EQ(FileRows(File()), std::vector<std::string>{"Guide|string|OK"});
}

}  // namespace

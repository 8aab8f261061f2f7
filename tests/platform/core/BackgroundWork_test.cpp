#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "platform/core/BackgroundWork.h"
#include "platform/log/SystemLog.h"
#include "platform/store/SqliteStore.h"

using namespace platform;
using testing_support::TempDir;

namespace {

using namespace std::chrono_literals;

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Objects made while this lives have no worker threads, as in the browser page.
struct WithoutWorkerThreads {
    WithoutWorkerThreads() { UseWorkerThreads(false); }
    ~WithoutWorkerThreads() { UseWorkerThreads(true); }
};

TEST(BackgroundWorkTest, StepsRunInTheOrderMadeWhileTheyLive) {
    std::string ran;
    BackgroundStep a([&] { ran += 'a'; });
    {
        BackgroundStep b([&] { ran += 'b'; });
        RunBackgroundWork();
    }
    RunBackgroundWork();
    EXPECT_EQ(ran, "aba");
}

// Each writer without its thread (the background files' own test has theirs): nothing reaches the file before the frame loop's step, a
// flush writes at once, and the destructor writes what is left.
TEST(BackgroundWorkTest, TheLogWithoutAThreadWritesBetweenFramesOnFlushAndAtTheEnd) {
    WithoutWorkerThreads threadless;
    TempDir dir;
    const auto file = dir.path() / "scraper.log";
    {
        SystemLog::Options o;
        o.file = file;
        o.terminal = nullptr;
        o.slots = 4;
        SystemLog log(o);
        log.Info("one");
        EXPECT_EQ(Read(file), "");
        RunBackgroundWork();
        EXPECT_EQ(Read(file), "I scraper: one\n");
        log.Warning("two");
        log.Flush();
        EXPECT_EQ(Read(file), "I scraper: one\nW scraper: two\n");
        // More entries than slots: a full ring is written out to make room, nothing is lost.
        for (int i = 0; i < 9; ++i) log.Info(std::to_string(i));
    }
    EXPECT_EQ(Read(file), "I scraper: one\nW scraper: two\nI scraper: 0\nI scraper: 1\nI scraper: 2\nI scraper: 3\n"
                          "I scraper: 4\nI scraper: 5\nI scraper: 6\nI scraper: 7\nI scraper: 8\n");
}

TEST(BackgroundWorkTest, TheStoreWithoutAThreadCommitsBetweenFramesAsTheWriterWould) {
    WithoutWorkerThreads threadless;
    TempDir dir;
    RecordingLog log;
    {
        SqliteStore store(dir.path().string(), log, 1h);
        store.SetInt("coins", 5);
        RunBackgroundWork();
        EXPECT_EQ(store.commitCount(), 0) << "no request and the periodic commit is not due";
        store.Commit();
        EXPECT_EQ(store.commitCount(), 0) << "a request is written by the step";
        RunBackgroundWork();
        EXPECT_EQ(store.commitCount(), 1);
        store.SetString("name", "Ann");
        store.Flush();
        EXPECT_EQ(store.commitCount(), 2);
        store.SetFloat("speed", 1.5f);
    }
    {
        SqliteStore store(dir.path().string(), log, 0ms);
        EXPECT_EQ(store.GetInt("coins"), 5);
        EXPECT_EQ(store.GetString("name"), "Ann");
        EXPECT_FLOAT_EQ(store.GetFloat("speed"), 1.5f);
        store.SetInt("coins", 6);
        RunBackgroundWork();
        EXPECT_EQ(store.commitCount(), 1) << "the periodic commit is due at once";
        store.DeleteAll();
        RunBackgroundWork();
    }
    SqliteStore store(dir.path().string(), log);
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace

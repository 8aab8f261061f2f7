#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestWorld.h"
#include "platform/log/SystemLog.h"

using platform::LogLevel;
using platform::SystemLog;

namespace {

std::string ReadLog(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A terminal that a test can read back.
struct Terminal {
    std::FILE* file = std::tmpfile();
    ~Terminal() { std::fclose(file); }
    std::string text() {
        std::fflush(file);
        std::rewind(file);
        std::string out;
        char buf[512];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, file)) out.append(buf, n);
        return out;
    }
};

TEST(SystemLogTest, EveryEntryGoesToTheFileWithItsTagAndTheTerminalShowsWarningsAndErrorsOnly) {
    testing_support::TempDir dir;
    Terminal terminal;
    {
        SystemLog log({dir.path() / "scraper.log", LogLevel::Warning, 1u << 20, 16, terminal.file});
        log.Write(LogLevel::Info, "Brindle SDK", "Interstitial loaded");
        log.Warning("sound missing");
        log.Write(LogLevel::Info, "Brindle SDK", "Load failed: NoFill\nRetrying in 2s...");
        log.Error("disk full");
        log.Flush();
        EXPECT_EQ(ReadLog(dir.path() / "scraper.log"),
                  "I Brindle SDK: Interstitial loaded\n"
                  "W scraper: sound missing\n"
                  "I Brindle SDK: Load failed: NoFill\n"
                  "I Brindle SDK: Retrying in 2s...\n"
                  "E scraper: disk full\n");
    }
    EXPECT_EQ(terminal.text(), "warning: sound missing\nerror: disk full\n");
}

// Runs of repeated entries, in the file and on the terminal alike: the first round, then one
// count line when the run breaks (an unfinished round follows the count entry by entry).
TEST(SystemLogTest, RunsOfRepeatedEntriesAreFoldedIntoOneCountLine) {
    const struct {
        const char* name;
        std::vector<std::string> entries;
        std::string file;
    } cases[] = {
        {"one entry again and again", {"A", "A", "A", "A", "A", "B"},
         "I t: A\nI t: last entry repeated 4 times\nI t: B\n"},
        {"two in turn, an unfinished round", {"A", "B", "A", "B", "A", "B", "A", "C"},
         "I t: A\nI t: B\nI t: last 2 entries repeated 2 times\nI t: A\nI t: C\n"},
        {"a repeat that is no run", {"A", "B", "A", "C"}, "I t: A\nI t: B\nI t: A\nI t: C\n"},
        {"still running when the log closes", {"X", "A", "A"}, "I t: X\nI t: A\nI t: last entry repeated 1 time\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        Terminal terminal;
        {
            SystemLog log({dir.path() / "scraper.log", LogLevel::Info, 1u << 20, 16, terminal.file});
            for (const std::string& e : c.entries) log.Write(LogLevel::Info, "t", e);
        }
        EXPECT_EQ(ReadLog(dir.path() / "scraper.log"), c.file);
        std::string shown = c.file;  // the terminal shows the same, as "tag: text"
        for (std::size_t at = 0; (at = shown.find("I t: ", at)) != std::string::npos;) shown.replace(at, 5, "t: ");
        EXPECT_EQ(terminal.text(), shown);
    }
}

// A run that goes on is counted once per period, so the log keeps a history of it; a run that
// stops is counted a moment later, without waiting for the next entry.
TEST(SystemLogTest, ALongRunIsCountedEveryPeriodWhileItGoesOn) {
    testing_support::TempDir dir;
    Terminal terminal;
    std::atomic<long long> micros{0};  // the log's clock, read by its writer thread too
    {
        SystemLog::Options o{dir.path() / "scraper.log", LogLevel::Warning, 1u << 20, 16, terminal.file};
        o.repeatReportAfter = std::chrono::seconds(10);
        o.clock = [&] { return std::chrono::steady_clock::time_point(std::chrono::microseconds(micros.load())); };
        SystemLog log(o);
        for (int frame = 0; frame < 25 * 60; ++frame) {  // 25 s at 60 entries a second
            micros += 16667;
            log.Write(LogLevel::Info, "Brindle SDK", "Is Interstitial ready - False");
            log.Write(LogLevel::Info, "Brindle SDK", "is CanShow Interstital - False");
        }
        log.Warning("done");
    }
    const std::string file = ReadLog(dir.path() / "scraper.log");
    EXPECT_EQ(file,
              "I Brindle SDK: Is Interstitial ready - False\n"
              "I Brindle SDK: is CanShow Interstital - False\n"
              "I Brindle SDK: last 2 entries repeated 600 times\n"
              "I Brindle SDK: last 2 entries repeated 600 times\n"
              "I Brindle SDK: last 2 entries repeated 299 times\n"
              "W scraper: done\n");
    EXPECT_EQ(terminal.text(), "warning: done\n");

    testing_support::TempDir quietDir;
    SystemLog::Options o{quietDir.path() / "scraper.log", LogLevel::Info, 1u << 20, 16, nullptr};
    o.clock = [&] { return std::chrono::steady_clock::time_point(std::chrono::microseconds(micros.load())); };
    SystemLog log(o);
    for (int i = 0; i < 3; ++i) log.Info("same");
    micros += 2'000'000;  // quiet for 2 s: the writer counts the run by itself
    std::string text;
    for (int wait = 0; wait < 200 && text.find("repeated") == std::string::npos; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        log.Flush();
        text = ReadLog(quietDir.path() / "scraper.log");
    }
    EXPECT_EQ(text, "I scraper: same\nI scraper: last entry repeated 2 times\n");
}

TEST(SystemLogTest, TerminalLevelInfoShowsEverything) {
    testing_support::TempDir dir;
    Terminal terminal;
    SystemLog log({dir.path() / "scraper.log", LogLevel::Info, 1u << 20, 16, terminal.file});
    log.Write(LogLevel::Info, "Brindle SDK", "Rewarded ad loaded");
    log.Info("level start: level0002");
    EXPECT_EQ(terminal.text(), "Brindle SDK: Rewarded ad loaded\nlevel start: level0002\n");
}

TEST(SystemLogTest, ManyEntriesFromSeveralThreadsAllArriveEachWholeAndInEachThreadsOrder) {
    testing_support::TempDir dir;
    const int kThreads = 4, kEach = 3000;
    {
        SystemLog log({dir.path() / "scraper.log", LogLevel::Error, 1u << 30, 8, nullptr});  // a tiny ring: writers wait
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log, t] {
                for (int i = 0; i < kEach; ++i) log.Write(LogLevel::Info, "t" + std::to_string(t), std::to_string(i));
            });
        for (auto& th : threads) th.join();
    }
    std::ifstream in(dir.path() / "scraper.log");
    std::vector<int> next(kThreads, 0);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "I t%d: %d", &t, &i), 2) << line;
        EXPECT_EQ(i, next[t]++);
    }
    EXPECT_EQ(lines, kThreads * kEach);
}

TEST(SystemLogTest, LongTextsSpanSlotsAndComeOutWhole) {
    testing_support::TempDir dir;
    const std::string text(SystemLog::kSlotText * 3 + 17, 'x');
    SystemLog log({dir.path() / "scraper.log", LogLevel::Error, 1u << 20, 8, nullptr});
    log.Info(text);
    log.Info("after");
    log.Flush();
    EXPECT_EQ(ReadLog(dir.path() / "scraper.log"), "I scraper: " + text + "\nI scraper: after\n");
}

TEST(SystemLogTest, FilePastTheCapIsRotatedSoTheLogStaysBounded) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "scraper.log";
    {
        SystemLog log({file, LogLevel::Error, 4096, 64, nullptr});
        for (int i = 0; i < 2000; ++i) {
            log.Info("entry " + std::to_string(i));
            if (i % 50 == 0) log.Flush();
        }
    }
    auto rotated = file;
    rotated += ".1";
    ASSERT_TRUE(std::filesystem::exists(rotated));
    EXPECT_LE(std::filesystem::file_size(file), 4096u);
    EXPECT_LE(std::filesystem::file_size(rotated), 4096u);
    const std::string last = ReadLog(file);
    EXPECT_NE(last.find("I scraper: entry 1999\n"), std::string::npos);
}

TEST(SystemLogTest, UnwritableFileIsReportedOnceOnTheTerminal) {
    testing_support::TempDir dir;
    Terminal terminal;
    std::filesystem::create_directories(dir.path() / "scraper.log");  // a directory in the way
    {
        SystemLog log({dir.path() / "scraper.log", LogLevel::Error, 1u << 20, 8, terminal.file});
        for (int i = 0; i < 20; ++i) {
            log.Info("x");
            log.Flush();
        }
    }
    const std::string text = terminal.text();
    EXPECT_NE(text.find("cannot write the log file"), std::string::npos);
    EXPECT_EQ(text.find("cannot write the log file"), text.rfind("cannot write the log file"));
}

TEST(SystemLogTest, ParsesLevelNames) {
    LogLevel l = LogLevel::Error;
    EXPECT_TRUE(platform::ParseLogLevel("info", l));
    EXPECT_EQ(l, LogLevel::Info);
    EXPECT_FALSE(platform::ParseLogLevel("verbose", l));
}

}  // namespace

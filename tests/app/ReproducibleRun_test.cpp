// A headless run is a function of its seed and input: the same command on the same store gives
// the same store and the same vehicle position, however the machine is loaded. The case that
// once varied: a saved level resumed from the boot scene, behind the loader's asynchronous load.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ScraperProcess.h"
#include "TestWorld.h"
#include "platform/log/Log.h"
#include "platform/store/ProgressStore.h"

using testing_support::Slurp;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 20;
constexpr int kAtOnce = 8;

// The "player at" lines of a run's stderr.
std::string PlayerLines(const std::string& err) {
    std::istringstream in(err);
    std::string lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("player at ", 0) == 0) lines += line + "\n";
    return lines;
}

// A store that holds "Level" = 3 and the consent, as left by a player who quit in the second
// level.
void WriteResumeStore(const fs::path& dataDir) {
    platform::RecordingLog log;
    std::unique_ptr<platform::ProgressStore> store = platform::OpenSqliteStore(dataDir.string(), log);
    store->SetInt("Level", 3);
    store->SetInt("GDPR", 1);
    store->Flush();
}

struct RunResult {
    int status = -1;
    std::string store;   // stdout: the --dump-store JSON
    std::string player;  // the "player at" lines of stderr
    std::string err;
};

// Runs `args` kRuns times, kAtOnce at a time, each on a fresh copy of the resume store.
std::vector<RunResult> RunMany(const std::vector<std::string>& args) {
    TempDir tmp;
    std::vector<fs::path> dirs;
    for (int i = 0; i < kRuns; ++i) {
        dirs.push_back(tmp.path() / ("run" + std::to_string(i)));
        WriteResumeStore(dirs.back() / "data");
    }
    std::vector<RunResult> results(kRuns);
    std::map<pid_t, int> running;  // pid -> run
    int next = 0;
    while (next < kRuns || !running.empty()) {
        while (next < kRuns && static_cast<int>(running.size()) < kAtOnce) {
            const pid_t pid = testing_support::SpawnScraper(args, dirs[static_cast<size_t>(next)]);
            EXPECT_GT(pid, 0) << "cannot start scraper";
            if (pid > 0) running[pid] = next;
            ++next;
        }
        if (running.empty()) break;
        int raw = 0;
        const pid_t done = waitpid(-1, &raw, 0);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        results[static_cast<size_t>(it->second)].status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        running.erase(it);
    }
    for (int i = 0; i < kRuns; ++i) {
        RunResult& r = results[static_cast<size_t>(i)];
        r.store = Slurp(dirs[static_cast<size_t>(i)] / "stdout");
        r.err = Slurp(dirs[static_cast<size_t>(i)] / "stderr");
        r.player = PlayerLines(r.err);
    }
    return results;
}

TEST(ReproducibleRunTest, ResumingASavedLevelFromTheBootSceneGivesTheSameRunEveryTime) {
    TempDir tmp;
    std::ofstream(tmp.path() / "drive.txt") << "5 stick 0.6 -1\n6.5 release\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool drives;  // the vehicle ends away from its start
    } cases[] = {
        {"idle, 300 s", {"--headless", "--scene", "0", "--seconds", "300", "--dump-store"}, false},
        {"driven, 10 s",
         {"--headless", "--scene", "0", "--seconds", "10", "--dump-store", "--input", (tmp.path() / "drive.txt").string()},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RunResult> runs = RunMany(c.args);
        const RunResult& first = runs[0];
        ASSERT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(nlohmann::json::parse(first.store)["Level"], 3);
        ASSERT_NE(first.player, "") << "still in the loader: " << first.err;  // the level was reached
        EXPECT_EQ(first.player != "player at (0.000, 0.000, 0.000)\n", c.drives) << first.player;
        for (int i = 1; i < kRuns; ++i) {
            SCOPED_TRACE(i);
            const RunResult& r = runs[static_cast<size_t>(i)];
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.store, first.store);
            EXPECT_EQ(r.player, first.player);
        }
    }
}

}  // namespace

// A headless run told to quit by SIGTERM or SIGINT ends as at its last frame: the progress is
// committed, no journal is left beside the store, and the status is 0.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScraperProcess.h"
#include "TestWorld.h"


using testing_support::Slurp;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Starts a long headless run on the first level, its output going to files in `dir`.
pid_t SpawnLongRun(const fs::path& dir) {
    return testing_support::SpawnScraper({"--headless", "--scene", "2", "--seconds", "100000", "--dump-store"}, dir);
}

// Waits for `pid` for up to `limit`; kills it when it is still there. The raw wait status, or
// -1 when it had to be killed.
int WaitOrKill(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return raw;
}

TEST(QuitSignalsTest, SigtermOrSigintEndsAHeadlessRunWithItsProgressSaved) {
    const struct {
        int signal;
        const char* line;
    } cases[] = {{SIGTERM, "scraper: SIGTERM: quitting"}, {SIGINT, "scraper: SIGINT: quitting"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir tmp;
        const fs::path store = tmp.path() / "data" / "progress.sqlite";
        const pid_t pid = SpawnLongRun(tmp.path());
        ASSERT_GT(pid, 0);
        // Once the first level has started (its log line is in the store's log) the run is in
        // its frames.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Slurp(tmp.path() / "data" / "scraper.log").find("level0002") == std::string::npos &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(pid, c.signal);
        const int raw = WaitOrKill(pid, std::chrono::seconds(60));
        const std::string err = Slurp(tmp.path() / "stderr");
        ASSERT_NE(raw, -1) << "the run did not stop";
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw) << "\n" << err;
        EXPECT_EQ(WEXITSTATUS(raw), 0) << err;
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(store.string() + "-journal")) << "a hot journal was left behind";
        const nlohmann::json dumped = nlohmann::json::parse(Slurp(tmp.path() / "stdout"));
        EXPECT_EQ(dumped["Level"], 2);
    }
}

}  // namespace

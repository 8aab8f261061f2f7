// The local ad network in whole headless runs of scraper: the same seed and --ads give the same
// ad events, and nothing secret from the publisher settings reaches any output.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "TestWorld.h"

using testing_support::TempDir;
using testing_support::TestWorld;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs headless scraper with `args` in a fresh data directory `data`; returns stdout + stderr.
std::string RunHeadless(const std::string& args, const fs::path& data, const TempDir& tmp) {
    const fs::path out = tmp.path() / "output";
    const std::string cmd = std::string(SCRAPER_BINARY_DIR) + "/scraper --headless --data-dir '" + data.string() +
                            "' " + args + " >'" + out.string() + "' 2>&1 </dev/null";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd << "\n" << Slurp(out);
    return Slurp(out);
}

// The publisher's entries of the run's log file, in order.
std::string AdLog(const fs::path& data) {
    std::istringstream in(Slurp(data / "scraper.log"));
    std::string lines;
    for (std::string line; std::getline(in, line);)
        if (line.find("Brindle SDK") != std::string::npos) lines += line + "\n";
    return lines;
}

TEST(AdsRunTest, SameSeedAndAdsGiveTheSameAdEventsRunAfterRun) {
    TempDir tmp;
    const std::string args = "--scene 3 --seconds 40 --seed 4 --ads fill=0.15,latency=0.3,init=0.2,error=NetworkError";
    RunHeadless(args, tmp.path() / "a", tmp);
    RunHeadless(args, tmp.path() / "b", tmp);
    const std::string a = AdLog(tmp.path() / "a");
    EXPECT_NE(a.find("MAX SDK Initialized"), std::string::npos) << a;
    EXPECT_NE(a.find("failed to load with error code: NetworkError"), std::string::npos) << a;
    EXPECT_NE(a.find("Retrying in 4s"), std::string::npos) << a;  // a second failure in a row
    EXPECT_EQ(a, AdLog(tmp.path() / "b"));
}

TEST(AdsRunTest, NoOutputHoldsTheSettingsSecrets) {
    TempDir tmp;
    const nlohmann::json settings =
        nlohmann::json::parse(Slurp(fs::path(TestWorld::AssetsDir()) / "resources/BrindleSDK/Settings.json"));
    const fs::path data = tmp.path() / "data";
    std::string everything = RunHeadless("--scene 3 --seconds 10 --log info --ads latency=0.2,init=0.1", data, tmp);
    for (const auto& entry : fs::recursive_directory_iterator(data)) everything += Slurp(entry.path());
    ASSERT_NE(everything.find("Interstitial loaded"), std::string::npos);
    for (const char* key : {"maxSDKKey", "attributionAppToken", "attributionRevenueToken", "attributionTestToken",
                            "progressionSecretKeyAndroid", "progressionSecretKeyIOS"}) {
        SCOPED_TRACE(key);
        const std::string secret = settings.at(key).get<std::string>();
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(everything.find(secret), std::string::npos);
    }
}

}  // namespace

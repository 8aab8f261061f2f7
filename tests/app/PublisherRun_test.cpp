/*
 * Runs the scraper as a separate headless process and judges it from outside: by exit status,
 * captured output and the files left in its data directory. The tests cover refusal of a bad
 * settings file, the absence of SDK keys and tokens from whatever a run writes, and which log
 * entries reach the terminal. Runs that must not affect each other get a temporary directory of
 * their own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "ScraperProcess.h"
#include "publisher/BrindleSDKSettings.h"

using testing_support::Slurp;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

testing_support::ProcessResult Scraper(const std::string& args, const TempDir& tmp) {
    return testing_support::RunScraperProcess(args, tmp);
}

// A copy of the source assets whose settings file a test may change.
fs::path CopyAssets(const TempDir& tmp) {
    const fs::path assets = tmp.path() / "assets";
    // Without the recursive option fs::copy would leave out the contents of subdirectories, and
    // the settings file lies in one.
    fs::copy(testing_support::GameTestWorld::AssetsDir(), assets, fs::copy_options::recursive);
    return assets;
}

TEST(PublisherRunTest, BadSettingsFileStopsTheStartWithOneLineNamingTheFieldAndStatus2) {
    struct Case {
        std::string edit;  // applied to the settings JSON
        std::string fragment;
    };
    const Case cases[] = {
        {"remove maxSDKKey", "field \"maxSDKKey\" is missing"},
        {"Applovin=1", "field \"Applovin\" must be true or false"},
        {"malformed", "not valid JSON"},
        {"delete", "is not an assets directory: it has no resources/BrindleSDK/Settings.json"},
    };
    // Each case starts from a fresh copy of the assets, so one edit cannot carry over into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        TempDir tmp;
        const fs::path assets = CopyAssets(tmp);
        const fs::path file = game::BrindleSDKSettingsFile(assets);
        nlohmann::json j = nlohmann::json::parse(Slurp(file));
        // The label in c.edit selects the change. A new case needs its own branch here, otherwise
        // the settings stay valid and the expected status 2 does not come.
        if (c.edit == "remove maxSDKKey") j.erase("maxSDKKey");
        if (c.edit == "Applovin=1") j["Applovin"] = 1;
        // The malformed case keeps the first 40 characters of the dump, which cuts the object off
        // before its closing brace. The temporary stream closes at the end of the statement, so
        // the file is complete before it is removed or read.
        std::ofstream(file) << (c.edit == "malformed" ? j.dump().substr(0, 40) : j.dump());
        if (c.edit == "delete") fs::remove(file);
        const testing_support::ProcessResult r = Scraper("--headless --frames 5 --assets '" + assets.string() + "' --data-dir '" +
                                  (tmp.path() / "data").string() + "'",
                              tmp);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Settings.json"), std::string::npos) << r.err;
        // Exactly one newline means one finished line, with no second message after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(PublisherRunTest, NoOutputOfARunHoldsTheSdkKeyOrAToken) {
    TempDir tmp;
    const fs::path data = tmp.path() / "data";
    // A run long enough for the SDK to start, ads to load, show and pay, and the remote values
    // to arrive; every log level on the terminal.
    const testing_support::ProcessResult r = Scraper("--headless --seconds 90 --scene 3 --log info --data-dir '" + data.string() + "'", tmp);
    ASSERT_EQ(r.status, 0) << r.err;
    // The values to search for come from the settings file itself, so none has to be spelled out
    // in the test.
    const game::BrindleSDKSettings s =
        game::LoadBrindleSDKSettings(game::BrindleSDKSettingsFile(testing_support::GameTestWorld::AssetsDir()));
    const std::string secrets[] = {s.maxSDKKey,
                                   s.attributionAppToken,
                                   s.attributionRevenueToken,
                                   s.attributionTestToken,
                                   s.progressionGameKeyAndroid,
                                   s.progressionSecretKeyAndroid,
                                   s.progressionGameKeyIOS,
                                   s.progressionSecretKeyIOS};
    std::vector<std::pair<std::string, std::string>> outputs = {{"stdout", r.out}, {"stderr", r.err}};
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file()) outputs.emplace_back(entry.path().string(), Slurp(entry.path()));
    // The log must exist and hold an SDK entry; otherwise the search below could pass merely
    // because nothing was logged.
    ASSERT_TRUE(fs::exists(data / "scraper.log"));
    EXPECT_NE(Slurp(data / "scraper.log").find("Brindle SDK: "), std::string::npos);
    for (const auto& [name, text] : outputs)
        for (const std::string& secret : secrets) {
            // Searching for an empty string succeeds at position 0, which would look like a leak
            // in every output, so an empty field stops the test here.
            ASSERT_FALSE(secret.empty());
            EXPECT_EQ(text.find(secret), std::string::npos) << name << " holds a secret";
        }
}

TEST(PublisherRunTest, TerminalShowsInfoEntriesOnlyWithTheLogOption) {
    TempDir tmp;
    const std::string d = " --data-dir '" + (tmp.path() / "data").string() + "'";
    const testing_support::ProcessResult quiet = Scraper("--headless --scene 2 --frames 30" + d, tmp);
    // A second directory keeps the loud run from resuming the quiet run's store or adding to its
    // log.
    TempDir tmp2;
    const testing_support::ProcessResult loud = Scraper("--headless --scene 2 --frames 30 --log info --data-dir '" + (tmp2.path() / "data").string() + "'", tmp2);
    ASSERT_EQ(quiet.status, 0);
    ASSERT_EQ(loud.status, 0);
    EXPECT_EQ(quiet.err.find("level start: level0002"), std::string::npos) << quiet.err;
    EXPECT_NE(loud.err.find("level start: level0002"), std::string::npos) << loud.err;
    // The quiet run still has the entry in its log file: the option changes the terminal, not the
    // file.
    EXPECT_NE(Slurp(tmp.path() / "data" / "scraper.log").find("I scraper: level start: level0002"), std::string::npos);
}

}  // namespace

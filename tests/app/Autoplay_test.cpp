// The autoplay bot: it plays from the boot scene through the first level with the stick and
// taps only, and the same seed gives the same run.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

struct BotRun {
    int status = -1;
    nlohmann::json store;
    std::vector<nlohmann::json> levels;  // the report's level lines
    std::string report;                  // the whole report
    std::string err;
};

BotRun RunBot(const TempDir& tmp, std::vector<std::string> extra) {
    const fs::path report = tmp.path() / "report.jsonl";
    std::vector<std::string> args = {"--headless",       "--autoplay",         "--data-dir", (tmp.path() / "data").string(),
                                     "--autoplay-report", report.string(),     "--dump-store",
                                     "--ads",             "fill=1,latency=0.5"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream out, err;
    BotRun r;
    r.status = game::RunScraper(args, out, err);
    r.err = err.str();
    r.store = nlohmann::json::parse(out.str());
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        r.report += line + "\n";
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j["kind"] == "level") r.levels.push_back(j);
    }
    return r;
}

TEST(AutoplayTest, FromTheBootSceneTheBotAgreesAndClearsTheFirstLevelBankingAndUpgrading) {
    TempDir tmp;
    const BotRun r = RunBot(tmp, {"--autoplay-levels", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("autoplay: 1 levels cleared"), std::string::npos) << r.err;
    EXPECT_EQ(r.store["GDPR"], 1);   // the consent panel's button was tapped
    EXPECT_EQ(r.store["Level"], 3);  // the second level has started
    ASSERT_EQ(r.levels.size(), 1u);
    const nlohmann::json& level = r.levels[0];
    EXPECT_EQ(level["scene"], 2);
    EXPECT_GT(level["trips"].get<int>(), 1);
    // Every piece paid one bill into the bank, and the right answer 200 more.
    EXPECT_GE(level["earned"].get<int>(), 600 + 200);
    EXPECT_GT(level["spent"].get<int>(), 0);
    int upgrades = 0;
    for (const auto& [kind, count] : level["upgrades"].items()) upgrades += count.get<int>();
    EXPECT_GT(upgrades, 0);
    EXPECT_LT(level["seconds"].get<double>(), 180.0);
    EXPECT_EQ(level["startBalance"].get<long long>() + level["earned"].get<long long>() - level["spent"].get<long long>(),
              level["endBalance"].get<long long>());
}

// The second level shows rewarded ads: the bot takes bonuses and free upgrades through the
// buttons and the local ad network, and the report keeps them apart from what it bought.
TEST(AutoplayTest, OnTheSecondLevelTheBotTakesBonusesAndFreeUpgradesThroughAds) {
    TempDir tmp;
    const BotRun r = RunBot(tmp, {"--scene", "3", "--autoplay-levels", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.levels.size(), 1u);
    const nlohmann::json& level = r.levels[0];
    EXPECT_EQ(level["scene"], 3);
    const auto total = [&](const char* field) {
        int sum = 0;
        for (const auto& [kind, count] : level[field].items()) sum += count.get<int>();
        return sum;
    };
    EXPECT_GT(total("bonuses"), 0);
    // Every bonus and free upgrade came with an ad of its own.
    EXPECT_GE(level["ads"].get<int>(), total("bonuses") + total("freeUpgrades"));
    // Money is spent on upgrades only: bought ones, none when nothing was bought.
    EXPECT_EQ(total("upgrades") > 0, level["spent"].get<int>() > 0);
}

// The kinds of player on the second level, where rewarded ads are offered: the thrifty one
// asks for none; the casual one takes the offers. Each line names its profile.
TEST(AutoplayTest, TheThriftyPlayerWatchesNoAdAndTheCasualOneTakesTheOffers) {
    const struct {
        const char* profile;
        bool watches;
    } cases[] = {{"thrifty", false}, {"casual", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        TempDir tmp;
        const BotRun r = RunBot(tmp, {"--scene", "3", "--autoplay-levels", "1", "--autoplay-profile", c.profile});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.levels.size(), 1u);
        const nlohmann::json& level = r.levels[0];
        EXPECT_EQ(level["profile"], c.profile);
        int offers = 0;
        for (const char* field : {"bonuses", "freeUpgrades"})
            for (const auto& [kind, count] : level[field].items()) offers += count.get<int>();
        EXPECT_EQ(offers > 0, c.watches);
        EXPECT_GE(level["ads"].get<int>(), offers);  // an ad for each; interstitials come unasked
    }
}

// A level's income is what it paid in: the balance carried over from the level before is its
// start balance, not income. Start + earned - spent = end, and each level starts where the
// one before ended.
TEST(AutoplayTest, EachLevelReportsItsOwnIncomeAndTheBalanceAtItsStartAndEnd) {
    TempDir tmp;
    const BotRun r = RunBot(tmp, {"--scene", "2", "--autoplay-levels", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.levels.size(), 2u);
    for (const nlohmann::json& level : r.levels) {
        SCOPED_TRACE(level.dump());
        EXPECT_EQ(level["startBalance"].get<long long>() + level["earned"].get<long long>() -
                      level["spent"].get<long long>(),
                  level["endBalance"].get<long long>());
    }
    EXPECT_GT(r.levels[0]["endBalance"].get<long long>(), 0);
    EXPECT_EQ(r.levels[1]["startBalance"], r.levels[0]["endBalance"]);
}

TEST(AutoplayTest, TheSameSeedGivesTheSameRun) {
    TempDir a, b;
    const BotRun first = RunBot(a, {"--seconds", "25", "--seed", "3"});
    const BotRun second = RunBot(b, {"--seconds", "25", "--seed", "3"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_FALSE(first.report.empty());
    EXPECT_EQ(first.report, second.report);
    EXPECT_EQ(first.store, second.store);
}

TEST(AutoplayTest, AutoplayOptionsAreCheckedTogether) {
    const struct {
        std::vector<std::string> args;
        const char* fragment;
    } cases[] = {
        {{"--autoplay", "--input", "x.txt"}, "--autoplay or --input"},
        {{"--autoplay-levels", "2"}, "need --autoplay"},
        {{"--autoplay", "--autoplay-levels", "0"}, "--autoplay-levels"},
        {{"--autoplay", "--autoplay-report="}, "--autoplay-report needs a file"},
        {{"--autoplay", "--autoplay-profile", "lazy"}, "needs casual, thrifty or best, not 'lazy'"},
        {{"--autoplay-profile", "casual"}, "need --autoplay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", "/tmp/unused"});
        try {
            game::ParseCommandLine(args, {});
            ADD_FAILURE() << "accepted";
        } catch (const game::CommandLineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace

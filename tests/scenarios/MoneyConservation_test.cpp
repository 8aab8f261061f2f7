// Money is never lost and never made, checked on what the progress file holds after every
// commit of whole runs on the real store: a scripted run that shreds, banks a stack of 300
// bills saved earlier and buys upgrades, and the bot clearing the first level (pieces, pay-ins,
// purchases, the puzzle). The store commits after every frame that wrote and, besides, as
// often as its writer can, so that commits also fall between writes within a frame.
//
// At every commit: bank + bills on stacks + money spent <= start + pieces shredded + puzzle
// rewards, and the shortfall is at most the one operation that may be in flight across
// commits (a puzzle answered after its last piece was saved); at the end it is none.

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "game/Level.h"
#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"
#include "platform/store/SqliteStore.h"
#include "platform/world/World.h"
#include "progress/StoreKeys.h"
#include "puzzles/PuzzleUISetup.h"

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr char kFirstLevelScene[] = "level1.json";
constexpr char kFirstStackKey[] = "Level1ShredderMoneySpawner";

// Where the runs keep their store: a memory disk where there is one, so that the hundreds of
// commits cost no disk syncs.
fs::path StoreDisk() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                : fs::temp_directory_path();
}

// What a level's scene says about prices and puzzles, read from its file.
struct LevelTerms {
    struct Station {
        std::string priceKey, levelKey;
        int price = 0, addPrice = 0;  // the first purchase's price and the step
    };
    std::vector<Station> stations;
    std::map<std::string, int> puzzles;  // puzzleName -> pieces

    static LevelTerms Read(const fs::path& scene) {
        static const std::map<std::string, std::pair<std::string, std::string>> kStationKeys = {
            {"PowerUpgrade", {"PowerPrice", "LevelPower"}},
            {"SpeedUpgrade", {"SpeedPrice", "LevelSpeed"}},
            {"CapacityUpgrade", {"MaxCollectPrice", "LevelCapacity"}},
        };
        std::ifstream in(scene);
        const nlohmann::json doc = nlohmann::json::parse(in);
        LevelTerms terms;
        for (const auto& object : doc["objects"]) {
            if (!object.contains("components")) continue;
            for (const auto& c : object["components"]) {
                const std::string type = c.value("type", "");
                const nlohmann::json f = c.value("fields", nlohmann::json::object());  // a component may have none
                if (const auto k = kStationKeys.find(type); k != kStationKeys.end())
                    terms.stations.push_back({k->second.first, k->second.second, f.value("price", 0), f.value("addPrice", 0)});
                if (type == "PuzzleParticleSetup")
                    terms.puzzles[f["puzzleName"].get<std::string>()] = static_cast<int>(f["particles"].size());
            }
        }
        return terms;
    }
};

// One commit as the conservation rule sees it.
struct Ledger {
    long long held = 0;        // bank + bills on stacks + money spent
    long long paidFor = 0;     // start + shredded pieces + rewards of completed puzzles
    bool purchaseWhole = true;  // no station's price is ahead of its level
};

Ledger Read(const platform::StoreTable::Map& file, const LevelTerms& terms, long long start) {
    Ledger l;
    l.paidFor = start;
    const auto intAt = [&](const std::string& key, int fallback) {
        const auto it = file.find(key);
        return it != file.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : fallback;
    };
    l.held += intAt(game::keys::kMoney.name, 0);
    for (const auto& [key, value] : file) {
        if (key.ends_with("MoneySpawner") && std::holds_alternative<int>(value)) l.held += std::get<int>(value);
        if (value == platform::StoreTable::Value(std::string(game::keys::kDestroyedMark))) l.paidFor += 1;
    }
    for (const auto& s : terms.stations) {
        const int price = intAt(s.priceKey, s.price);
        const int bought = s.addPrice > 0 ? (price - s.price) / s.addPrice : 0;
        if (bought < 0 || price != s.price + bought * s.addPrice) l.purchaseWhole = false;
        l.held += static_cast<long long>(bought) * s.price + static_cast<long long>(s.addPrice) * bought * (bought - 1) / 2;
        // A rewarded upgrade raises the level alone; a purchase raises the price with it.
        if (intAt(s.levelKey, 1) - 1 < bought) l.purchaseWhole = false;
    }
    for (const auto& [name, pieces] : terms.puzzles) {
        int revealed = 0;
        for (int i = 0; i < pieces; ++i) revealed += file.count(game::keys::PuzzlePieceKey(i, name).name) ? 1 : 0;
        if (revealed == pieces) l.paidFor += game::PuzzleUISetup::kReward;
    }
    return l;
}

// The figures of every commit of one run, gathered on the store's writer thread.
struct CommitWatch {
    LevelTerms terms;
    long long start = 0;
    std::mutex mutex;
    std::vector<Ledger> commits;
    std::vector<std::string> faults;

    void Seen(const platform::StoreTable::Map& file) {
        const Ledger l = Read(file, terms, start);
        std::lock_guard lock(mutex);
        const size_t n = commits.size();
        commits.push_back(l);
        const long long shortBy = l.paidFor - l.held;
        if (shortBy < 0)
            faults.push_back("commit " + std::to_string(n) + " holds " + std::to_string(-shortBy) + " more than was paid for");
        else if (shortBy != 0 && shortBy != game::PuzzleUISetup::kReward)
            faults.push_back("commit " + std::to_string(n) + " is short by " + std::to_string(shortBy));
        if (!l.purchaseWhole) faults.push_back("commit " + std::to_string(n) + " holds half a purchase");
    }
};

struct RunOutcome {
    int status = -1;
    std::string bot;  // the bot's summary line
    nlohmann::json store;
};

// Runs `line` headless like scraper does, with `seed` written to the store first and every
// commit going to `watch`.
RunOutcome WatchedRun(game::CommandLine& line, const std::map<std::string, int>& seed, CommitWatch& watch) {
    line.headless = true;
    line.assetsDir = testing_support::GameTestWorld::AssetsDir();
    line.scene = game::kFirstLevelIndex;
    watch.terms = LevelTerms::Read(fs::path(line.assetsDir) / "scenes" / kFirstLevelScene);
    for (const auto& [key, value] : seed) watch.start += value;

    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    platform::ScriptedInput idle;
    game::GameSession session(line);
    auto& store = dynamic_cast<platform::SqliteStore&>(session.store());
    store.SetCommitObserver([&watch](const platform::StoreTable::Map& file) { watch.Seen(file); });
    store.SetCommitInterval(std::chrono::milliseconds(0));
    {
        platform::StoreOperation earlier(store);  // what an earlier session left, saved whole
        for (const auto& [key, value] : seed) store.SetInt(key, value);
    }
    store.Flush();

    session.StartWorld(&idle, audio, haptics, platform::FrameClock::Fixed);
    const long long frames = game::FramesToRun(line);
    RunOutcome r;
    game::Autoplay* bot = session.bot();
    for (long long i = 0; i < frames; ++i) {
        session.world().Frame(platform::GameTime::kFixedFrameTime);
        store.Flush();  // a commit after every frame that wrote, besides those inside frames
        if (bot && line.autoplayLevels && bot->levelsCleared() >= *line.autoplayLevels) break;
    }
    if (bot) r.bot = std::to_string(bot->levelsCleared()) + " levels cleared";
    std::ostringstream out;
    r.status = session.Finish(out, game::kExitOk);
    r.store = session.store().ToJson();
    return r;
}

void ExpectConserved(CommitWatch& watch) {
    std::lock_guard lock(watch.mutex);
    ASSERT_FALSE(watch.commits.empty());
    for (size_t i = 0; i < watch.faults.size() && i < 10; ++i) ADD_FAILURE() << watch.faults[i];
    EXPECT_TRUE(watch.faults.empty()) << watch.faults.size() << " of " << watch.commits.size() << " commits break the rule";
    const Ledger& last = watch.commits.back();
    EXPECT_EQ(last.held, last.paidFor) << "the run ended with money missing";
}

TEST(MoneyConservation, EveryCommitOfAScriptedRunHoldsTheMoneyItsPiecesPaid) {
    TempDir tmp(StoreDisk());
    game::CommandLine line;
    line.dataDir = (tmp.path() / "data").string();
    line.inputFile = (fs::path(testing_support::GameTestWorld::AssetsDir()).parent_path() / "tools" / "upgrade_input.txt").string();
    line.seconds = 14.0;
    CommitWatch watch;
    // A stack of 300 bills left from an earlier session, and a little money in the bank.
    const RunOutcome r = WatchedRun(line, {{kFirstStackKey, 300}, {game::keys::kMoney.name, 5}}, watch);
    ASSERT_EQ(r.status, 0);
    ExpectConserved(watch);
    // The run did what it is for: the stack was banked and all three stations were bought.
    EXPECT_EQ(r.store[kFirstStackKey], 0);
    EXPECT_GT(r.store["Money"].get<int>(), 300 - 15 - 10 - 10);
    for (const char* level : {"LevelPower", "LevelSpeed", "LevelCapacity"}) EXPECT_EQ(r.store[level], 2) << level;
    EXPECT_GT(watch.commits.size(), 20u);
}

TEST(MoneyConservation, EveryCommitOfTheBotClearingTheFirstLevelHoldsTheMoneyItWasPaid) {
    TempDir tmp(StoreDisk());
    game::CommandLine line;
    line.dataDir = (tmp.path() / "data").string();
    line.autoplay = true;
    line.autoplayLevels = 1;
    line.seconds = 240.0;
    CommitWatch watch;
    const RunOutcome r = WatchedRun(line, {}, watch);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.bot, "1 levels cleared");
    ExpectConserved(watch);
    EXPECT_GT(watch.commits.back().paidFor, 600 + game::PuzzleUISetup::kReward) << "pieces and the puzzle paid";
    EXPECT_GT(watch.commits.size(), 50u);
}

}  // namespace

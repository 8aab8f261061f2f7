// A kill at any moment of the core loop neither makes nor loses money: what the store may
// commit (the state after every write outside a store operation and after every operation)
// always has exactly the money of the start in the bank, on the stacks and spent, less the
// pieces shredded; and a game reopened on what any frame left never shows more. The run shreds
// pieces onto a stack that overflows 320, picks the stack up and buys a speed upgrade.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "exchange/MoneySpawn.h"
#include "exchange/ShredderCollectManager.h"
#include "game/Level.h"
#include "platform/scenes/SceneManager.h"
#include "progress/MoneyBankManager.h"
#include "progress/StoreKeys.h"
#include "scraping/RollerCollectManager.h"
#include "scraping/ScrapeFloorsManager.h"
#include "upgrades/SpeedUpgrade.h"

using testing_support::GameTestWorld;

namespace {

constexpr char kStackKey[] = "Level1ShredderMoneySpawner";
constexpr int kSavedBills = 318;  // two below the stack's limit
constexpr int kStartMoney = 7;

// A memory store that calls `written` at every state the progress file may hold after a commit:
// after each write outside an operation and when the outermost operation closes (the file
// store commits an operation whole, see SqliteStore_test).
class WatchedStore : public platform::ProgressStore {
public:
    std::function<void(const platform::ProgressStore&)> written;

    void SetInt(const std::string& key, int value) override { inner_->SetInt(key, value), Heard(); }
    void SetFloat(const std::string& key, float value) override { inner_->SetFloat(key, value), Heard(); }
    void SetString(const std::string& key, const std::string& value) override {
        inner_->SetString(key, value);
        Heard();
    }
    int GetInt(const std::string& key, int fallback) const override { return inner_->GetInt(key, fallback); }
    float GetFloat(const std::string& key, float fallback) const override { return inner_->GetFloat(key, fallback); }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        return inner_->GetString(key, fallback);
    }
    bool HasKey(const std::string& key) const override { return inner_->HasKey(key); }
    void DeleteAll() override { inner_->DeleteAll(), Heard(); }
    void BeginOperation() override { ++depth_; }
    void EndOperation() override {
        if (--depth_ == 0) Heard();
    }
    void Commit() override {}
    void Flush() override {}
    nlohmann::json ToJson() const override { return inner_->ToJson(); }

private:
    void Heard() {
        if (written && depth_ == 0) written(*this);
    }
    int depth_ = 0;
    std::unique_ptr<platform::ProgressStore> inner_ = platform::MakeMemoryStore();
};

// What the first level's speed station has been paid for reaching its saved level.
constexpr int kSpeedPrice = 10, kSpeedAddPrice = 10;  // as level1.json sets them
long long SpeedSpent(const platform::ProgressStore& store) {
    long long spent = 0;
    for (int level = 1; level < store.Get(game::keys::kLevelSpeed, 1); ++level)
        spent += kSpeedPrice + (level - 1) * kSpeedAddPrice;
    return spent;
}

// Bank + bills on every stack + money spent - shredded pieces, as the store has them.
long long SavedWorth(const platform::ProgressStore& store) {
    long long worth = store.HasKey(game::keys::kMoney) ? store.Get(game::keys::kMoney) : kStartMoney;
    worth += SpeedSpent(store);
    const nlohmann::json saved = store.ToJson();
    for (const auto& [key, value] : saved.items()) {
        if (key.ends_with("MoneySpawner") && value.is_number_integer()) worth += value.get<long long>();
        if (value == game::keys::kDestroyedMark) worth -= 1;
    }
    return worth;
}

std::unique_ptr<platform::ProgressStore> StoreFrom(const nlohmann::json& saved) {
    auto store = platform::MakeMemoryStore();
    for (const auto& [key, value] : saved.items()) {
        if (value.is_number_integer()) store->SetInt(key, value.get<int>());
        else if (value.is_number_float()) store->SetFloat(key, value.get<float>());
        else store->SetString(key, value.get<std::string>());
    }
    return store;
}

class QuitAtAnyMoment : public ::testing::Test {
protected:
    QuitAtAnyMoment() : tw(std::make_unique<WatchedStore>()) {}

    WatchedStore& Store() { return static_cast<WatchedStore&>(tw.store()); }
    platform::Scene& S() { return tw.scene(); }
    game::RollerCollectManager& Roller() { return *S().FindObjectOfType<game::RollerCollectManager>(); }
    game::MoneySpawn& Stack() { return *S().FindObjectOfType<game::MoneySpawn>(); }

    void Frame() {
        tw.Step();
        frames.push_back(Store().ToJson());
    }
    void DriveTo(glm::vec3 to) {
        platform::Transform& t = S().FindWithTag("Player")->transform();
        to.y = t.position().y;
        constexpr float kStep = 5.0f / 60.0f;
        while (glm::distance(t.position(), to) > kStep) {
            t.SetPosition(t.position() + glm::normalize(to - t.position()) * kStep);
            Frame();
        }
        t.SetPosition(to);
        Frame();
    }

    GameTestWorld tw;
    std::vector<nlohmann::json> frames;  // the store after each frame
};

TEST_F(QuitAtAnyMoment, EveryCommitHoldsExactlyTheMoneyThePiecesPaidAndNoFrameShowsMore) {
    Store().SetInt(kStackKey, kSavedBills);
    Store().Set(game::keys::kMoney, kStartMoney);
    const long long start = SavedWorth(Store());
    long long most = start, least = start;
    long long writes = 0;
    Store().written = [&](const platform::ProgressStore& s) {
        most = std::max(most, SavedWorth(s));
        least = std::min(least, SavedWorth(s));
        ++writes;
    };

    tw.world().scenes().LoadSceneNow(game::kFirstLevelIndex);
    tw.StepSeconds(0.6);  // the vehicle has come down
    const size_t allPieces = S().FindObjectOfType<game::ScrapeFloorsManager>()->pieces().size();
    // A few pieces into the load, into the shredder (the stack goes past 320), then the pickup.
    for (float x = -6.0f; x <= 6.0f && Roller().particleList.size() < 6; x += 0.25f) DriveTo({x, 0, 1.2f});
    ASSERT_GE(Roller().particleList.size(), 3u);
    const glm::vec3 shredder = S().FindObjectOfType<game::ShredderCollectManager>()->transform().position();
    DriveTo({shredder.x, 0, shredder.z - 1.3f});
    ASSERT_TRUE(Roller().particleList.empty());
    for (int i = 0; i < 40; ++i) Frame();  // the pieces land
    DriveTo(Stack().transform().position());
    ASSERT_TRUE(Stack().moneys.empty());
    ASSERT_GT(Store().Get(game::keys::kMoney, 0), kStartMoney + kSavedBills);
    auto* speed = S().FindObjectOfType<game::SpeedUpgrade>();
    ASSERT_NE(speed, nullptr);
    speed->BuyButton();
    speed->BuyButton();
    Frame();
    ASSERT_EQ(Store().Get(game::keys::kLevelSpeed), 3);
    ASSERT_TRUE(Store().HasKey(game::keys::kSpeed.name));
    EXPECT_GT(writes, 50);
    EXPECT_EQ(most, start) << "a kill at some commit keeps money that no shredded piece paid for";
    EXPECT_EQ(least, start) << "a kill at some commit loses money that a shredded piece paid for";

    // Reopen the game on what each frame left and see what the player gets back.
    for (size_t f = 0; f < frames.size(); ++f) {
        GameTestWorld again(StoreFrom(frames[f]));
        again.world().scenes().LoadSceneNow(game::kFirstLevelIndex);
        again.Step();
        platform::Scene& s = again.scene();
        const auto* floor = s.FindObjectOfType<game::ScrapeFloorsManager>();
        long long worth = s.FindObjectOfType<game::MoneyBankManager>()->money;
        for (const auto* stack : s.FindObjectsOfType<game::MoneySpawn>())
            worth += static_cast<long long>(stack->moneys.size());
        long long marked = 0;
        for (const auto& [key, value] : frames[f].items())
            if (value == game::keys::kDestroyedMark) ++marked;
        worth -= marked;
        worth += SpeedSpent(*StoreFrom(frames[f]));
        ASSERT_LE(worth, start) << "reopened after frame " << f;
        ASSERT_EQ(floor->pieces().size() + static_cast<size_t>(marked), allPieces) << "reopened after frame " << f;
    }
}

}  // namespace

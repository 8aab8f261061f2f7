#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "platform/store/ProgressStore.h"
#include "progress/StoreKeys.h"

namespace {

using platform::Key;
using platform::ProgressStore;

// Whether the store can be read or written through `key` as a V.
template <class K, class V>
concept ReadsAs = requires(const ProgressStore& s, K key) {
    { s.Get(key) } -> std::same_as<V>;
};
template <class K>
concept ReadsAsInt = requires(const ProgressStore& s, K key) { s.GetInt(key); };
template <class K>
concept ReadsAsFloat = requires(const ProgressStore& s, K key) { s.GetFloat(key); };

// A key reads only as the type it carries; the untyped calls do not take it at all.
static_assert(ReadsAs<Key<int>, int> && ReadsAs<Key<float>, float> && ReadsAs<Key<std::string>, std::string>);
static_assert(!ReadsAsInt<Key<int>> && !ReadsAsFloat<Key<int>> && !ReadsAsFloat<Key<std::string>>);
static_assert(std::is_same_v<decltype(game::keys::kSpeed), const Key<float>>);
static_assert(std::is_same_v<decltype(game::keys::kVibrationStatus), const Key<std::string>>);
static_assert(std::is_same_v<decltype(game::keys::MoneyStackKey("")), Key<int>>);
static_assert(std::is_same_v<decltype(game::keys::DestroyedPieceKey(0, 0)), Key<std::string>>);

TEST(StoreKeysTest, RunTimeKeysJoinTheirPartsWithoutSeparators) {
    EXPECT_EQ(game::keys::DestroyedPieceKey(3, 45).name, " 3453");
    EXPECT_EQ(game::keys::DestroyedPieceKey(12, 0).name, " 12012");
    EXPECT_EQ(game::keys::PuzzlePieceKey(0, "Cat").name, "0Cat");
    EXPECT_EQ(game::keys::MoneyStackKey("Left").name, "LeftMoneySpawner");
}

TEST(StoreKeysTest, ATypedKeyWritesAndReadsItsTypeUnderItsName) {
    const auto store = platform::MakeMemoryStore();
    store->Set(game::keys::kSpeed, 6.5f);
    store->Set(game::keys::kMoney, 12);
    store->Set(game::keys::kGuide, game::keys::kGuideDone);
    EXPECT_FLOAT_EQ(store->GetFloat("Speed"), 6.5f);
    EXPECT_EQ(store->GetInt("Money"), 12);
    EXPECT_EQ(store->Get(game::keys::kGuide), "OK");
    EXPECT_TRUE(store->HasKey(game::keys::kMoney));
    EXPECT_FALSE(store->HasKey(game::keys::kPower));
    EXPECT_EQ(store->Get(game::keys::kPower, 7), 7);
}

}  // namespace

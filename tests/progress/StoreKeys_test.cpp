/*
 * Checks the typed store keys at compile time and at run time. The static assertions prove that a
 * key carries its value type and that the untyped calls reject it. The tests then compare the
 * names under which typed values land in the store, including names assembled from parts. A table
 * of planted "Money" entries covers ReadSaved, which returns a value only if it is a whole number
 * in the allowed range and logs one warning when the stored entry has the wrong type or lies
 * outside it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/log/Log.h"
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
// Tests only whether the call compiles; the result type does not matter, since a typed key must
// not be accepted here at all.
template <class K>
concept ReadsAsInt = requires(const ProgressStore& s, K key) { s.GetInt(key); };
template <class K>
concept ReadsAsFloat = requires(const ProgressStore& s, K key) { s.GetFloat(key); };

// A key reads only as the type it carries; the untyped calls do not take it at all.
static_assert(ReadsAs<Key<int>, int> && ReadsAs<Key<float>, float> && ReadsAs<Key<std::string>, std::string>);
static_assert(!ReadsAsInt<Key<int>> && !ReadsAsFloat<Key<int>> && !ReadsAsFloat<Key<std::string>>);
static_assert(std::is_same_v<decltype(game::keys::kSpeed), const Key<float>>);
static_assert(std::is_same_v<decltype(game::keys::kVibrationStatus), const Key<std::string>>);
// Keys built at run time carry a type just like the constants, so a call with the wrong type fails
// to compile for them too.
static_assert(std::is_same_v<decltype(game::keys::MoneyStackKey("")), Key<int>>);
static_assert(std::is_same_v<decltype(game::keys::DestroyedPieceKey(0, 0)), Key<std::string>>);

TEST(StoreKeysTest, RunTimeKeysJoinTheirPartsWithoutSeparators) {
    // The name is a space, the first number, the second number and the first number again: 3, 45,
    // 3. Saved entries are found by this exact text, so a changed format would no longer find
    // them.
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
    // Reading by plain name proves that the typed write uses the key's name unchanged and stores
    // the value under its own type.
    EXPECT_FLOAT_EQ(store->GetFloat("Speed"), 6.5f);
    EXPECT_EQ(store->GetInt("Money"), 12);
    EXPECT_EQ(store->Get(game::keys::kGuide), "OK");
    EXPECT_TRUE(store->HasKey(game::keys::kMoney));
    EXPECT_FALSE(store->HasKey(game::keys::kPower));
    // The key was never written, so the caller's default comes back.
    EXPECT_EQ(store->Get(game::keys::kPower, 7), 7);
}


// ---- saved ints the game could not have written read as absent

namespace saved_range {

// One stored state and what ReadSaved must make of it. The save functions capture nothing, which
// lets them convert to plain function pointers.
struct SavedCase {
    const char* label;
    void (*save)(ProgressStore&);  // what the file held for "Money"
    std::optional<int> read;
    const char* warning;  // part of the one warning line; empty: no warning
};

// A float is accepted only if it is whole and in range: 1234.0 is kept with a warning, 12.5 and
// -1.0 are dropped. Zero is the lower bound and still valid. An absent entry is the one case that
// gives no value and no warning.
const SavedCase kSaved[] = {
    {"absent", [](ProgressStore&) {}, std::nullopt, ""},
    {"in range", [](ProgressStore& s) { s.SetInt("Money", 1234); }, 1234, ""},
    {"zero", [](ProgressStore& s) { s.SetInt("Money", 0); }, 0, ""},
    {"negative", [](ProgressStore& s) { s.SetInt("Money", -100); }, std::nullopt,
     "Bank: the saved \"Money\" = -100 is out of range (the game keeps it from 0 to 2147483647); taken as absent"},
    {"lowest int", [](ProgressStore& s) { s.SetInt("Money", INT_MIN); }, std::nullopt, "= -2147483648 is out of range"},
    {"whole float", [](ProgressStore& s) { s.SetFloat("Money", 1234.0f); }, 1234,
     "Bank: the saved \"Money\" is a float, not an int; keeping its value 1234"},
    {"float with a fraction", [](ProgressStore& s) { s.SetFloat("Money", 12.5f); }, std::nullopt,
     "is not an int the game could have written"},
    {"negative float", [](ProgressStore& s) { s.SetFloat("Money", -1.0f); }, std::nullopt, "is not an int"},
    {"string", [](ProgressStore& s) { s.SetString("Money", "lots"); }, std::nullopt, "is not an int"},
};

TEST(ReadSaved, OnlyValuesTheGameCouldHaveWrittenAreTakenWithOneWarningForTheRest) {
    for (const SavedCase& c : kSaved) {
        SCOPED_TRACE(c.label);
        auto store = platform::MakeMemoryStore();
        platform::RecordingLog log;
        c.save(*store);
        EXPECT_EQ(game::keys::ReadSaved(*store, game::keys::kMoney, 0, INT_MAX, log, "Bank"), c.read);
        if (*c.warning == '\0') {
            EXPECT_TRUE(log.lines().empty());
            continue;
        }
        // Fatal on a mismatch, because the next check indexes the first line.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(c.warning), std::string::npos) << log.lines()[0].text;
    }
}

}  // namespace saved_range

}  // namespace

/*
 * Pins down how int, float and string lists are laid out in a progress store: the number of
 * elements as an int under "key.Count" and each element under "key[i]". The fixture gives every
 * test a new in-memory store, so no key carries over. The tests write lists through
 * CollectionPrefs and inspect the raw entries, or plant raw entries and read them as a list. The
 * stored count alone decides how many elements a read returns.
 */
#include <gtest/gtest.h>

#include "platform/store/ProgressStore.h"
#include "progress/CollectionPrefs.h"

using game::CollectionPrefs;

namespace {

class CollectionPrefsTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::ProgressStore> store = platform::MakeMemoryStore();
};

TEST_F(CollectionPrefsTest, IntsRoundTripUnderCountAndIndexedEntries) {
    CollectionPrefs::SetInts(*store, "Scores", {7, -3, 12});
    EXPECT_EQ(CollectionPrefs::GetInts(*store, "Scores"), (std::vector<int>{7, -3, 12}));
    EXPECT_EQ(store->GetInt("Scores.Count"), 3);
    EXPECT_EQ(store->GetInt("Scores[0]"), 7);
    EXPECT_EQ(store->GetInt("Scores[2]"), 12);
}

TEST_F(CollectionPrefsTest, FloatsAndStringsKeepTheirElementTypeAndAnIntCount) {
    CollectionPrefs::SetFloats(*store, "F", {0.5f, 2.25f});
    CollectionPrefs::SetStrings(*store, "S", {"a", "", "Destroy"});
    EXPECT_EQ(CollectionPrefs::GetFloats(*store, "F"), (std::vector<float>{0.5f, 2.25f}));
    EXPECT_EQ(CollectionPrefs::GetStrings(*store, "S"), (std::vector<std::string>{"a", "", "Destroy"}));
    EXPECT_EQ(store->GetInt("F.Count"), 2);
    EXPECT_EQ(store->GetInt("S.Count"), 3);
    EXPECT_FLOAT_EQ(store->GetFloat("F[1]"), 2.25f);
    EXPECT_EQ(store->GetString("S[2]"), "Destroy");
}

TEST_F(CollectionPrefsTest, ShorterCollectionReadsBackShortAndLeavesTheOldTail) {
    CollectionPrefs::SetInts(*store, "K", {1, 2, 3, 4, 5});
    // The second write sets K.Count to 3 and replaces K[0] to K[2]. K[3] and K[4] stay in the
    // store, but a read stops at the count and never reaches them.
    CollectionPrefs::SetInts(*store, "K", {9, 8, 7});
    EXPECT_EQ(CollectionPrefs::GetInts(*store, "K"), (std::vector<int>{9, 8, 7}));
    EXPECT_TRUE(store->HasKey("K[3]"));
    EXPECT_TRUE(store->HasKey("K[4]"));
    EXPECT_EQ(store->GetInt("K[4]"), 5);
}

TEST_F(CollectionPrefsTest, MissingEntriesReadAsEmptyOrStoreDefaults) {
    EXPECT_TRUE(CollectionPrefs::GetInts(*store, "None").empty());
    EXPECT_TRUE(CollectionPrefs::GetStrings(*store, "None").empty());
    // Planted by hand to leave a hole: the count is 2 but Gap[0] is absent, so that slot reads as
    // the type's default. Read as floats, the string in Gap[1] gives 0.0 too.
    store->SetInt("Gap.Count", 2);
    store->SetString("Gap[1]", "x");
    EXPECT_EQ(CollectionPrefs::GetStrings(*store, "Gap"), (std::vector<std::string>{"", "x"}));
    EXPECT_EQ(CollectionPrefs::GetFloats(*store, "Gap"), (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(CollectionPrefsTest, EmptyCollectionWritesOnlyTheCount) {
    CollectionPrefs::SetInts(*store, "E", {});
    EXPECT_TRUE(store->HasKey("E.Count"));
    // The default of -1 tells a stored count of 0 from a missing entry.
    EXPECT_EQ(store->GetInt("E.Count", -1), 0);
    EXPECT_FALSE(store->HasKey("E[0]"));
    EXPECT_TRUE(CollectionPrefs::GetInts(*store, "E").empty());
}

}  // namespace

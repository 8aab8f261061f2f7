#include <gtest/gtest.h>

#include "progress/StoreKeys.h"

namespace {

TEST(StoreKeysTest, RunTimeKeysJoinTheirPartsWithoutSeparators) {
    EXPECT_EQ(game::keys::DestroyedPieceKey(3, 45), " 3453");
    EXPECT_EQ(game::keys::DestroyedPieceKey(12, 0), " 12012");
    EXPECT_EQ(game::keys::PuzzlePieceKey(0, "Cat"), "0Cat");
    EXPECT_EQ(game::keys::MoneyStackKey("Left"), "LeftMoneySpawner");
}

}  // namespace

// The slot arithmetic shared by the roller's load and the money stacks.

#include <gtest/gtest.h>

#include "game/LayeredSlots.h"

using game::LayeredSlots;

namespace {

std::vector<glm::vec3> FiveSlots() { return {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}; }

TEST(LayeredSlots, TheFifthPieceRaisesTheLayerAndHandingItBackLowersIt) {
    std::vector<glm::vec3> pos = FiveSlots();
    int index = 0;
    LayeredSlots slots(pos, index, 0.5f);
    for (int i = 0; i < 4; ++i) slots.Advance();
    EXPECT_EQ(index, 4);
    EXPECT_FLOAT_EQ(pos[0].y, 0.0f);
    slots.Advance();  // the 5th piece took slot 4
    EXPECT_EQ(index, 0);
    for (const auto& p : pos) EXPECT_FLOAT_EQ(p.y, 0.5f);
    slots.Rewind();  // it leaves again: its own slot is free
    EXPECT_EQ(index, 4);
    for (const auto& p : pos) EXPECT_FLOAT_EQ(p.y, 0.0f);
}

TEST(LayeredSlots, WithASixthPieceARewindOnlyStepsTheIndexBack) {
    std::vector<glm::vec3> pos = FiveSlots();
    int index = 0;
    LayeredSlots slots(pos, index, 0.5f);
    for (int i = 0; i < 6; ++i) slots.Advance();
    EXPECT_EQ(index, 1);
    slots.Rewind();
    EXPECT_EQ(index, 0);
    for (const auto& p : pos) EXPECT_FLOAT_EQ(p.y, 0.5f);
}

TEST(LayeredSlots, AnEmptyLayerIsNotUsableAndNeverMoves) {
    std::vector<glm::vec3> pos;
    int index = 0;
    LayeredSlots slots(pos, index, 1.0f);
    EXPECT_FALSE(slots.Usable());
    slots.Advance();
    slots.Rewind();
    EXPECT_EQ(index, 0);
}

}  // namespace

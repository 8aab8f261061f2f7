// The static boxes of the collision world: a grid of axis-square boxes that the moving
// colliders query. A query must offer every box whose bounds overlap the query's, whatever cell
// it sits in, and nothing removed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/physics/detail/StaticBoxes.h"

namespace platform {
namespace {

struct Piece {
    int id = 0;
};

std::vector<int> Found(const StaticBoxes<Piece>& boxes, glm::vec3 lo, glm::vec3 hi) {
    std::vector<int> ids;
    boxes.Query(lo, hi, [&](const StaticBoxes<Piece>::Box& b) { ids.push_back(b.item->id); });
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A floor of 10 x 10 unit pieces (half size 0.5), piece id = 10 x + z, centred on whole numbers.
class FloorGrid : public ::testing::Test {
protected:
    void SetUp() override {
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z) {
                Piece& p = pieces[10 * x + z];
                p.id = 10 * x + z;
                places[p.id] = boxes.Add(p, {float(x), 0.0f, float(z)}, glm::vec3(0.5f));
            }
    }
    std::array<Piece, 100> pieces;
    std::array<std::uint32_t, 100> places{};
    StaticBoxes<Piece> boxes;
};

TEST_F(FloorGrid, AQueryOffersTheBoxesItsBoundsOverlap) {
    struct Case {
        const char* what;
        glm::vec3 lo, hi;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"inside one piece", {2.1f, -0.1f, 3.1f}, {2.2f, 0.1f, 3.2f}, {23}},
        {"across four pieces", {4.4f, -0.1f, 6.4f}, {4.6f, 0.1f, 6.6f}, {46, 47, 56, 57}},
        {"above the floor", {2.1f, 0.6f, 3.1f}, {2.2f, 1.0f, 3.2f}, {}},
        {"beside the floor", {20.0f, -0.1f, 20.0f}, {21.0f, 0.1f, 21.0f}, {}},
        {"at negative coordinates, touching the corner piece", {-1.0f, -0.1f, -1.0f}, {-0.5f, 0.1f, -0.5f}, {0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(boxes, c.lo, c.hi), c.ids) << c.what;
}

TEST_F(FloorGrid, BoundsWiderThanTheGridOfferEveryBox) {
    EXPECT_EQ(Found(boxes, glm::vec3(-1000.0f), glm::vec3(1000.0f)).size(), 100u);
    EXPECT_EQ(boxes.size(), 100u);
}

TEST_F(FloorGrid, ARemovedBoxIsNoLongerOfferedAndItsPlaceIsUsedAgain) {
    boxes.Remove(places[23]);
    EXPECT_EQ(Found(boxes, {2.1f, -0.1f, 3.1f}, {2.2f, 0.1f, 3.2f}), std::vector<int>{});
    EXPECT_EQ(boxes.size(), 99u);

    Piece moved{500};
    EXPECT_EQ(boxes.Add(moved, {30.0f, 0.0f, 30.0f}, glm::vec3(0.5f)), places[23]);
    EXPECT_EQ(Found(boxes, {29.9f, -0.1f, 29.9f}, {30.1f, 0.1f, 30.1f}), std::vector<int>{500});
}

// The world's colliders leaving all at once: a forgotten box stands for nothing, is offered by
// no query and is not visited, and the boxes still standing are visited in place order.
TEST_F(FloorGrid, AForgottenBoxIsNeitherOfferedNorVisited) {
    boxes.Forget(places[23]);
    boxes.Forget(places[0]);
    EXPECT_EQ(Found(boxes, {1.9f, -0.1f, 2.9f}, {2.1f, 0.1f, 3.1f}), std::vector<int>{});
    EXPECT_EQ(Found(boxes, {2.4f, -0.1f, 2.9f}, {2.6f, 0.1f, 3.1f}), std::vector<int>{33});  // beside 23
    std::vector<int> visited;
    std::uint32_t lastPlace = 0;
    bool inOrder = true;
    boxes.ForEach([&](std::uint32_t place, const StaticBoxes<Piece>::Box& b) {
        inOrder = inOrder && (visited.empty() || place > lastPlace);
        lastPlace = place;
        visited.push_back(b.item->id);
    });
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(visited.size(), 98u);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), 23), 0);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), 0), 0);
}

TEST(StaticBoxes, ABoxWiderThanTheFirstIsFoundFromAnyCellItCovers) {
    // The cell size comes from the first box; a later, much wider box still reaches queries far
    // from its centre's cell.
    StaticBoxes<Piece> boxes;
    Piece small{1}, wide{2};
    boxes.Add(small, {0.0f, 0.0f, 0.0f}, glm::vec3(0.5f));
    boxes.Add(wide, {0.0f, 0.0f, 50.0f}, {40.0f, 0.5f, 40.0f});
    EXPECT_EQ(Found(boxes, {35.0f, -0.1f, 85.0f}, {35.1f, 0.1f, 85.1f}), std::vector<int>{2});
}

TEST(StaticBoxes, AnyBoxOfACrowdedCellLeavesAloneAndTheOthersStay) {
    // Five boxes in one cell (the cell size comes from the first box: 4 x 0.5 = 2), taken out
    // one at a time in every position of the cell's chain.
    for (int gone = 0; gone < 5; ++gone) {
        SCOPED_TRACE(gone);
        StaticBoxes<Piece> boxes;
        std::array<Piece, 5> pieces;
        std::array<std::uint32_t, 5> places{};
        for (int i = 0; i < 5; ++i) {
            pieces[i].id = i;
            places[i] = boxes.Add(pieces[i], {0.1f + 0.3f * float(i), 0.0f, 0.5f}, glm::vec3(0.5f));
        }
        boxes.Remove(places[gone]);
        std::vector<int> left;
        for (int i = 0; i < 5; ++i)
            if (i != gone) left.push_back(i);
        EXPECT_EQ(Found(boxes, {0.0f, -1.0f, 0.0f}, {1.9f, 1.0f, 1.9f}), left);
    }
}

TEST(StaticBoxes, AFloorOfManyCellsFindsEveryBoxAfterTheTableGrows) {
    // 150 x 150 unit boxes: far more cells than the table starts with.
    StaticBoxes<Piece> boxes;
    std::vector<Piece> pieces(150 * 150);
    for (int i = 0; i < 150 * 150; ++i) {
        pieces[i].id = i;
        boxes.Add(pieces[i], {float(i % 150), 0.0f, float(i / 150)}, glm::vec3(0.5f));
    }
    EXPECT_EQ(Found(boxes, {148.7f, -0.1f, 74.4f}, {148.8f, 0.1f, 74.6f}), (std::vector<int>{74 * 150 + 149, 75 * 150 + 149}));
    EXPECT_EQ(Found(boxes, {-2.0f, -0.1f, -2.0f}, {-0.4f, 0.1f, -0.4f}), std::vector<int>{0});
    EXPECT_EQ(Found(boxes, glm::vec3(-1000.0f), glm::vec3(1000.0f)).size(), pieces.size());
}

TEST(StaticBoxes, EveryBoxKeepsItsOwnHalfSizeAmongManySizes) {
    // More sizes than are searched for a match, each size coming back after others, and boxes
    // of one size put back after the grid emptied: each box is handed out with its own size.
    StaticBoxes<Piece> boxes;
    std::array<Piece, 40> pieces;
    std::vector<std::uint32_t> places;
    auto halfOf = [](int i) { return glm::vec3(0.1f + 0.01f * float(i % 20), 0.5f, 0.2f); };
    for (int i = 0; i < 40; ++i) {
        pieces[i].id = i;
        places.push_back(boxes.Add(pieces[i], {float(i), 0.0f, 0.0f}, halfOf(i)));
    }
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(boxes.At(places[i]).half, halfOf(i)) << "box " << i;
        EXPECT_EQ(boxes.At(places[i]).centre, glm::vec3(float(i), 0.0f, 0.0f)) << "box " << i;
    }
    std::vector<int> seen;
    boxes.ForEach([&](std::uint32_t, const StaticBoxes<Piece>::Box& b) {
        EXPECT_EQ(b.half, halfOf(b.item->id)) << "box " << b.item->id;
        seen.push_back(b.item->id);
    });
    EXPECT_EQ(seen.size(), 40u);
    // A query reaches a box by its own size: box 19 is the widest (0.29), box 20 the narrowest.
    EXPECT_EQ(Found(boxes, {19.28f, 0.0f, 0.0f}, {19.28f, 0.0f, 0.0f}), std::vector<int>{19});
    EXPECT_TRUE(Found(boxes, {20.11f, 0.0f, 0.0f}, {20.11f, 0.0f, 0.0f}).empty());
    for (std::uint32_t place : places) boxes.Remove(place);
    const std::uint32_t again = boxes.Add(pieces[3], glm::vec3(0.0f), glm::vec3(2.0f, 0.5f, 2.0f));
    EXPECT_EQ(boxes.At(again).half, glm::vec3(2.0f, 0.5f, 2.0f));
}

TEST(StaticBoxes, EmptyAfterEveryBoxIsRemoved) {
    StaticBoxes<Piece> boxes;
    Piece a{1}, b{2};
    const std::uint32_t pa = boxes.Add(a, glm::vec3(0.0f), glm::vec3(0.5f));
    const std::uint32_t pb = boxes.Add(b, glm::vec3(1.0f), glm::vec3(0.5f));
    boxes.Remove(pa);
    boxes.Remove(pb);
    EXPECT_EQ(boxes.size(), 0u);
    EXPECT_TRUE(Found(boxes, glm::vec3(-10.0f), glm::vec3(10.0f)).empty());
    EXPECT_EQ(boxes.Add(a, glm::vec3(0.0f), glm::vec3(0.5f)), 0u);  // the places start again
}

}  // namespace
}  // namespace platform

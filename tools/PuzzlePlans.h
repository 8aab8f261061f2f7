#pragma once
// The picture puzzle of each level, shared by make_puzzles (which draws the pictures and cuts
// them into the board's slots) and make_levels (which lays the pieces, the board and the
// answer panel out in the level scenes).

#include <array>
#include <string>
#include <vector>

namespace tools {

struct PuzzlePlan {
    int level;                           // 1-based level number
    std::string name;                    // puzzleName, and the sprites' base name ("puzzle_<name>")
    int columns;                         // the board's slot grid; slot i is column i % columns,
    int rows;                            // row i / columns, rows counted from the top
    std::string question;
    std::array<std::string, 3> answers;  // the buttons, top to bottom
    int right;                           // which of them is the right answer
    // Where the pieces lie, as (column, row) cells of the floor grid, in set-up list order.
    // Empty: one piece a slot, spread evenly over the level's floor pieces.
    std::vector<std::array<int, 2>> cells;
};

inline const std::vector<PuzzlePlan>& PuzzlePlans() {
    static const std::vector<PuzzlePlan> plans = {
        {1, "House", 2, 2, "What is in the picture?", {"A car", "A house", "A tree"}, 1,
         {{4, 0}, {6, 0}, {8, 0}, {10, 0}}},
        {2, "Boat", 3, 2, "What is in the picture?", {"A boat", "A plane", "A train"}, 0, {}},
        {3, "Cat", 3, 3, "Who is in the picture?", {"A dog", "A fish", "A cat"}, 2, {}},
        {4, "Tree", 3, 2, "What is in the picture?", {"A lamp", "A tree", "A rocket"}, 1, {}},
        {5, "Fish", 3, 3, "Who is in the picture?", {"A fish", "A bird", "A cat"}, 0, {}},
        {6, "Car", 3, 3, "What is in the picture?", {"A boat", "A house", "A car"}, 2, {}},
        {7, "Flower", 3, 3, "What is in the picture?", {"A flower", "A tree", "A sun"}, 0, {}},
        {8, "Rocket", 4, 3, "What is in the picture?", {"A plane", "A rocket", "A fish"}, 1, {}},
        {9, "Apple", 4, 3, "What is in the picture?", {"A ball", "A pear", "An apple"}, 2, {}},
        {10, "Snowman", 4, 4, "Who is in the picture?", {"A snowman", "A cat", "A tree"}, 0, {}},
        {11, "Duck", 3, 3, "Who is in the picture?", {"A hen", "A duck", "A fish"}, 1, {}},
        {12, "Sun", 3, 3, "What is in the picture?", {"The moon", "A lamp", "The sun"}, 2, {}},
        {13, "Bird", 4, 3, "Who is in the picture?", {"A bird", "A bee", "A plane"}, 0, {}},
        {14, "Key", 3, 3, "What is in the picture?", {"A spoon", "A key", "A comb"}, 1, {}},
        {15, "Turtle", 4, 3, "Who is in the picture?", {"A frog", "A snail", "A turtle"}, 2, {}},
        {16, "Umbrella", 3, 3, "What is in the picture?", {"An umbrella", "A tent", "A hat"}, 0, {}},
        {17, "Rabbit", 4, 3, "Who is in the picture?", {"A mouse", "A rabbit", "A cat"}, 1, {}},
        {18, "Cup", 4, 3, "What is in the picture?", {"A vase", "A pot", "A cup"}, 2, {}},
        {19, "Ball", 3, 3, "What is in the picture?", {"A ball", "An orange", "A wheel"}, 0, {}},
        {20, "Bell", 4, 3, "What is in the picture?", {"A lamp", "A bell", "A drum"}, 1, {}},
        {21, "Butterfly", 4, 4, "Who is in the picture?", {"A bird", "A bee", "A butterfly"}, 2, {}},
        {22, "Kite", 4, 3, "What is in the picture?", {"A kite", "A flag", "A balloon"}, 0, {}},
        {23, "Train", 4, 4, "What is in the picture?", {"A bus", "A train", "A car"}, 1, {}},
        {24, "Mushroom", 4, 3, "What is in the picture?", {"A tree", "An umbrella", "A mushroom"}, 2, {}},
        {25, "Plane", 4, 4, "What is in the picture?", {"A plane", "A bird", "A rocket"}, 0, {}},
        {26, "Balloon", 4, 4, "What is in the picture?", {"Apples", "Balloons", "Lamps"}, 1, {}},
        {27, "Cake", 4, 4, "What is in the picture?", {"A hat", "A box", "A cake"}, 2, {}},
        {28, "Lighthouse", 4, 4, "What is in the picture?", {"A lighthouse", "A rocket", "A tower clock"}, 0, {}},
        {29, "Star", 4, 4, "What is in the picture?", {"A fish", "A star", "A sun"}, 1, {}},
        {30, "Moon", 4, 4, "What is in the picture?", {"A banana", "A boat", "The moon"}, 2, {}},
    };
    return plans;
}

// The sprite of the whole picture and of slot `slot`.
inline std::string PuzzleSprite(const PuzzlePlan& p) {
    std::string name = "puzzle_";
    for (char c : p.name) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}
inline std::string PuzzleSlotSprite(const PuzzlePlan& p, int slot) { return PuzzleSprite(p) + "_" + std::to_string(slot); }

}  // namespace tools

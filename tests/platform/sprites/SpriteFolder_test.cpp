#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/render/Screenshot.h"
#include "platform/sprites/SpriteFolder.h"
#include "platform/ui/UiSystem.h"

using namespace platform;
using testing_support::TempDir;

namespace {

constexpr int kPictureWidth = 6, kPictureHeight = 5;

// A picture whose every pixel is different: red counts columns, green rows, alpha both.
std::vector<std::uint8_t> Picture() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            rgba.insert(rgba.end(), {std::uint8_t(40 * x + 1), std::uint8_t(50 * y + 3), 201, std::uint8_t(255 - 7 * (x + y))});
    return rgba;
}

// A sprite folder holding `picture.png` (the picture above) and `cells` as its cells.json.
struct Folder {
    TempDir dir;
    explicit Folder(const std::string& cells) {
        WritePng((dir.path() / "picture.png").string(), kPictureWidth, kPictureHeight, Picture(), false);
        std::ofstream(dir.path() / "cells.json") << cells;
    }
    std::string Path() const { return dir.path().string(); }
};

}  // namespace

TEST(SpriteFolderTest, CellIsTheCropOfItsSourceWithItsFrameDarkened) {
    Folder folder(R"({"framed": {"source": "picture", "rect": [1, 1, 4, 3], "frame": 1, "shade": 0.5},
                      "plain": {"source": "picture", "rect": [2, 0, 3, 2]}})");
    SpriteFolder sprites(folder.Path());
    const std::vector<std::uint8_t> picture = Picture();
    struct Case {
        const char* name;
        int x, y, w, h, frame;
        float shade;
    } cases[] = {{"framed", 1, 1, 4, 3, 1, 0.5f}, {"plain", 2, 0, 3, 2, 0, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto image = sprites.Pixels(c.name, error);
        ASSERT_TRUE(image) << error;
        ASSERT_EQ(image->width, c.w);
        ASSERT_EQ(image->height, c.h);
        const auto size = sprites.Size(c.name, error);
        ASSERT_TRUE(size) << error;
        EXPECT_EQ(*size, glm::ivec2(c.w, c.h));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool edge = x < c.frame || y < c.frame || x >= c.w - c.frame || y >= c.h - c.frame;
                for (int ch = 0; ch < 4; ++ch) {
                    const int from = picture[size_t(((c.y + y) * kPictureWidth + c.x + x) * 4 + ch)];
                    const int expected = edge && ch < 3 ? int(float(from) * c.shade + 0.5f) : from;
                    EXPECT_EQ(image->rgba[size_t((y * c.w + x) * 4 + ch)], expected) << x << "," << y << " channel " << ch;
                }
            }
    }
}

TEST(SpriteFolderTest, PngOfTheSameNameComesBeforeTheCell) {
    Folder folder(R"({"badge": {"source": "picture", "rect": [0, 0, 3, 3]}})");
    WritePng((folder.dir.path() / "badge.png").string(), 2, 1, {9, 8, 7, 255, 6, 5, 4, 255}, false);
    SpriteFolder sprites(folder.Path());
    std::string error;
    const auto image = sprites.Pixels("badge", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->rgba, (std::vector<std::uint8_t>{9, 8, 7, 255, 6, 5, 4, 255}));
    EXPECT_EQ(sprites.Size("badge", error), glm::ivec2(2, 1));
}

TEST(SpriteFolderTest, UiSizesComeFromCells) {
    TempDir assets;
    std::filesystem::create_directories(assets.path() / "sprites");
    WritePng((assets.path() / "sprites" / "picture.png").string(), kPictureWidth, kPictureHeight, Picture(), false);
    std::ofstream(assets.path() / "sprites" / "cells.json") << R"({"slot": {"source": "picture", "rect": [3, 1, 3, 4]}})";
    UiSystem ui(assets.path().string());
    ASSERT_TRUE(ui.SpriteSize("slot"));
    EXPECT_EQ(*ui.SpriteSize("slot"), glm::vec2(3, 4));
}

TEST(SpriteFolderTest, BadCellIsOneLineNamingTheFileTheSpriteAndTheField) {
    Folder folder(R"({
        "nowhere": {"source": "missing", "rect": [0, 0, 1, 1]},
        "cellOfCell": {"source": "nowhere", "rect": [0, 0, 1, 1]},
        "outside": {"source": "picture", "rect": [4, 0, 3, 1]},
        "below": {"source": "picture", "rect": [0, 3, 1, 3]},
        "short": {"source": "picture", "rect": [0, 0, 1]},
        "fraction": {"source": "picture", "rect": [0, 0, 1.5, 1]},
        "empty": {"source": "picture", "rect": [0, 0, 0, 1]},
        "negative": {"source": "picture", "rect": [-1, 0, 1, 1]},
        "frame": {"source": "picture", "rect": [0, 0, 1, 1], "frame": -2},
        "bright": {"source": "picture", "rect": [0, 0, 1, 1], "shade": 1.5},
        "words": {"source": "picture", "rect": [0, 0, 1, 1], "shade": "dark"},
        "extra": {"source": "picture", "rect": [0, 0, 1, 1], "colour": 1},
        "noRect": {"source": "picture"},
        "noSource": {"rect": [0, 0, 1, 1]},
        "number": 3
    })");
    const std::string cells = folder.Path() + "/cells.json";
    struct Case {
        const char* sprite;
        const char* field;
        const char* says;
    } cases[] = {
        {"nowhere", "source", "missing.png cannot be read"},
        {"cellOfCell", "source", "nowhere.png cannot be read"},
        {"outside", "rect", "[4, 0, 3, 1] lies outside picture (6 x 5)"},
        {"below", "rect", "lies outside picture (6 x 5)"},
        {"short", "rect", "is not [x, y, width, height]"},
        {"fraction", "rect", "1.5 is not a whole number"},
        {"empty", "rect", "an empty size"},
        {"negative", "rect", "a negative corner"},
        {"frame", "frame", "-2 is negative"},
        {"bright", "shade", "1.5 is not a number from 0 to 1"},
        {"words", "shade", "is not a number from 0 to 1"},
        {"extra", "colour", "no such field"},
        {"noRect", "rect", "missing"},
        {"noSource", "source", "missing"},
        {"number", "", "not an object"},
    };
    SpriteFolder sprites(folder.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        for (bool pixels : {true, false}) {
            std::string error;
            const bool found = pixels ? sprites.Pixels(c.sprite, error).has_value() : sprites.Size(c.sprite, error).has_value();
            EXPECT_FALSE(found);
            EXPECT_EQ(error.find(cells + ": sprite '" + c.sprite + "', "), 0u) << error;
            if (*c.field) {
                EXPECT_NE(error.find(std::string("field '") + c.field + "'"), std::string::npos) << error;
            }
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
    // A name that is neither a PNG nor a cell reads as a missing file, as before cells existed.
    std::string error;
    EXPECT_FALSE(sprites.Pixels("unknown", error));
    EXPECT_NE(error.find("unknown.png cannot be read"), std::string::npos) << error;
    // The good sprites of the folder are unharmed by its bad cells.
    EXPECT_TRUE(sprites.Pixels("picture", error)) << error;
}

TEST(SpriteFolderTest, UnreadableCellsFileIsNamedForEveryCellAskedFor) {
    for (const char* text : {"{\"slot\": ", "[1, 2]"}) {
        SCOPED_TRACE(text);
        Folder folder(text);
        SpriteFolder sprites(folder.Path());
        std::string error;
        EXPECT_FALSE(sprites.Size("slot", error));
        EXPECT_EQ(error, folder.Path() + "/cells.json: not a JSON object of cells (looking for sprite 'slot')");
        EXPECT_TRUE(sprites.Size("picture", error)) << error;
    }
}

#pragma once
// SpriteFolder: the sprites of one folder, looked up by name. A sprite is its own PNG
// (<folder>/<name>.png) or, when it has none, a cell of another sprite: a pixel rectangle of
// that sprite's PNG, cut out when it is asked for, with an optional frame darkened along its
// edges (the outline of a puzzle slot). The cells are described in <folder>/cells.json:
//
//   {"puzzle_house_0": {"source": "puzzle_house", "rect": [0, 0, 150, 150], "frame": 3, "shade": 0.7}}
//
// "rect" is x, y, width, height in pixels from the source's top left corner; "frame" (pixels,
// default 0) and "shade" (the factor the frame's colour is multiplied by, 0 to 1, default 1)
// may be left out. A source is always a PNG, never another cell. The renderer's textures and
// the UI's native sizes both come from here, so a cell looks and measures the same everywhere.
//
//   SpriteFolder sprites("assets/sprites");
//   std::string error;
//   if (auto image = sprites.Pixels("puzzle_house_0", error)) Upload(*image); else Warn(error);

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// Pixels of a sprite: rows from the top, 4 bytes (RGBA) a pixel.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class SpriteFolder {
public:
    // Reads nothing yet: cells.json is read at the first look-up that needs it.
    explicit SpriteFolder(std::string dir);

    // The pixels of sprite `name`: its PNG when it has one, else its cell. Empty when it has
    // neither, with `error` set to one line naming the file, the sprite and (for a bad cell) the field.
    std::optional<SpriteImage> Pixels(const std::string& name, std::string& error);
    // The pixel size of sprite `name`, read from the PNG header (its own or its cell's source)
    // without decoding the pixels. Empty as Pixels is, with the same error.
    std::optional<glm::ivec2> Size(const std::string& name, std::string& error);

    // The description file's path, <folder>/cells.json.
    std::string cellsPath() const;

private:
    struct Cell {
        std::string source;
        glm::ivec4 rect{0};  // x, y, width, height
        int frame = 0;
        float shade = 1.0f;
    };

    // The cell `name`, checked against its source's size; null with `error` set otherwise.
    const Cell* FindCell(const std::string& name, std::string& error);
    // Parses cells.json once; a bad entry is kept as its error, a bad file as fileError_.
    void ReadCells();
    std::string PngPath(const std::string& name) const;

    std::string dir_;
    bool cellsRead_ = false;
    std::string fileError_;                     // cells.json is not a JSON object of cells
    std::map<std::string, Cell> cells_;         // the well-formed entries
    std::map<std::string, std::string> bad_;    // the malformed entries, each with its error
    std::string sourceName_;                    // the last decoded source, kept for its next cell
    SpriteImage source_;
};

}  // namespace platform

/*
 * Looks up a sprite's size or pixels by name, trying the sprite's own PNG first and turning to
 * cells.json only when that PNG cannot be opened. Size and Pixels take the same route: PNG, then
 * FindCell, which parses the cells on first use and checks the rectangle against the source's
 * header. Pixels then cuts the cell out of a decoded source that it keeps for the next call. Parse
 * errors are stored rather than thrown, so a look-up reports the fault of the sprite it was asked
 * for.
 */
#include "platform/sprites/SpriteFolder.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

// stb_image, private to this file: the engine reads its sprite files here only.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace platform {
namespace {

bool FileExists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// stb_image keeps only its latest failure reason, so this has to run right after the failed call,
// before another stb_image call can replace the reason.
std::string CannotRead(const std::string& path) {
    return "sprite " + path + " cannot be read (" + stbi_failure_reason() + ")";
}

// A number written as 3.0 is refused too, because the JSON library stores it as a float.
int ReadInt(const nlohmann::json& v, const char* field) {
    if (!v.is_number_integer()) throw std::invalid_argument(std::string("field '") + field + "': " + v.dump() + " is not a whole number");
    return v.get<int>();
}

}  // namespace

SpriteFolder::SpriteFolder(std::string dir) : dir_(std::move(dir)) {}

std::string SpriteFolder::cellsPath() const { return dir_ + "/cells.json"; }

// The test is case-sensitive and needs at least one character before the extension: "a.png" stays
// as it is, while "a.PNG" becomes "a.PNG.png".
std::string SpriteFolder::PngPath(const std::string& name) const {
    const bool hasExtension = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    return dir_ + "/" + name + (hasExtension ? "" : ".png");
}

void SpriteFolder::ReadCells() {
    // Set before the file is opened, so a missing or malformed cells.json is not read again at
    // each look-up.
    cellsRead_ = true;
    std::ifstream in(cellsPath(), std::ios::binary);
    if (!in) return;  // a folder without cells
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error yields a discarded value, which is not an object
    // and so ends up in fileError_ below.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        fileError_ = cellsPath() + ": not a JSON object of cells";
        return;
    }
    for (const auto& [name, entry] : doc.items()) {
        const std::string where = cellsPath() + ": sprite '" + name + "', ";
        // The try block wraps a single entry, so a bad one lands in bad_ and the loop goes on with
        // the rest.
        try {
            if (!entry.is_object()) throw std::invalid_argument("not an object");
            Cell cell;
            bool hasSource = false, hasRect = false;
            for (const auto& [field, v] : entry.items()) {
                if (field == "source") {
                    if (!v.is_string() || v.get<std::string>().empty())
                        throw std::invalid_argument("field 'source': " + v.dump() + " is not a sprite name");
                    cell.source = v.get<std::string>();
                    hasSource = true;
                } else if (field == "rect") {
                    if (!v.is_array() || v.size() != 4)
                        throw std::invalid_argument("field 'rect': " + v.dump() + " is not [x, y, width, height]");
                    for (int i = 0; i < 4; ++i) cell.rect[i] = ReadInt(v[size_t(i)], "rect");
                    if (cell.rect.x < 0 || cell.rect.y < 0 || cell.rect.z <= 0 || cell.rect.w <= 0)
                        throw std::invalid_argument("field 'rect': " + v.dump() + " has a negative corner or an empty size");
                    hasRect = true;
                } else if (field == "frame") {
                    cell.frame = ReadInt(v, "frame");
                    if (cell.frame < 0) throw std::invalid_argument("field 'frame': " + v.dump() + " is negative");
                } else if (field == "shade") {
                    if (!v.is_number() || !(v.get<double>() >= 0.0 && v.get<double>() <= 1.0))
                        throw std::invalid_argument("field 'shade': " + v.dump() + " is not a number from 0 to 1");
                    cell.shade = v.get<float>();
                } else {
                    throw std::invalid_argument("field '" + field + "': no such field (source, rect, frame, shade)");
                }
            }
            if (!hasSource) throw std::invalid_argument("field 'source': missing");
            if (!hasRect) throw std::invalid_argument("field 'rect': missing");
            cells_.emplace(name, std::move(cell));
        } catch (const std::invalid_argument& e) {
            bad_.emplace(name, where + e.what());
        }
    }
}

// Null with `error` untouched means that cells.json has no such entry and no fault of its own;
// callers clear `error` first to recognise this case. The returned pointer stays good because
// cells_ is filled once and map nodes do not move.
const SpriteFolder::Cell* SpriteFolder::FindCell(const std::string& name, std::string& error) {
    if (!cellsRead_) ReadCells();
    if (auto bad = bad_.find(name); bad != bad_.end()) {
        error = bad->second;
        return nullptr;
    }
    auto it = cells_.find(name);
    if (it == cells_.end()) {
        if (!fileError_.empty()) error = fileError_ + " (looking for sprite '" + name + "')";
        return nullptr;
    }
    const Cell& cell = it->second;
    const std::string where = cellsPath() + ": sprite '" + name + "', ";
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(PngPath(cell.source).c_str(), &w, &h, &channels)) {
        error = where + "field 'source': " + CannotRead(PngPath(cell.source));
        return nullptr;
    }
    // The far edges are exclusive: in a source 150 wide, x 100 with width 50 fits (150 > 150 is
    // false), but x 101 does not. The copy loop in Pixels has no bounds check of its own and
    // relies on this one.
    if (cell.rect.x + cell.rect.z > w || cell.rect.y + cell.rect.w > h) {
        error = where + "field 'rect': [" + std::to_string(cell.rect.x) + ", " + std::to_string(cell.rect.y) + ", " +
                std::to_string(cell.rect.z) + ", " + std::to_string(cell.rect.w) + "] lies outside " + cell.source +
                " (" + std::to_string(w) + " x " + std::to_string(h) + ")";
        return nullptr;
    }
    return &cell;
}

std::optional<glm::ivec2> SpriteFolder::Size(const std::string& name, std::string& error) {
    const std::string path = PngPath(name);
    int w = 0, h = 0, channels = 0;
    if (stbi_info(path.c_str(), &w, &h, &channels)) return glm::ivec2(w, h);
    // Built now because FindCell may call stb_image again and overwrite the reason.
    const std::string pngError = CannotRead(path);
    // A PNG that opens but does not decode is an error in itself; a cell of the same name does not
    // stand in for it.
    if (FileExists(path)) {
        error = pngError;
        return std::nullopt;
    }
    error.clear();
    if (const Cell* cell = FindCell(name, error)) return glm::ivec2(cell->rect.z, cell->rect.w);
    // Neither a PNG nor a cell entry was found, so the PNG's message is the one to report.
    if (error.empty()) error = pngError;
    return std::nullopt;
}

std::optional<SpriteImage> SpriteFolder::Pixels(const std::string& name, std::string& error) {
    const std::string path = PngPath(name);
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA output whatever the file holds; `channels` receives the file's own
    // count and is not used.
    if (stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4)) {
        SpriteImage image{w, h, std::vector<std::uint8_t>(pixels, pixels + size_t(w) * size_t(h) * 4)};
        stbi_image_free(pixels);
        return image;
    }
    const std::string pngError = CannotRead(path);
    if (FileExists(path)) {
        error = pngError;
        return std::nullopt;
    }
    error.clear();
    const Cell* cell = FindCell(name, error);
    if (!cell) {
        if (error.empty()) error = pngError;
        return std::nullopt;
    }
    // Cells cut from the same source in a row decode it once. The name starts empty and ReadCells
    // refuses an empty source, so the first cell always decodes.
    if (sourceName_ != cell->source) {
        stbi_uc* pixels = stbi_load(PngPath(cell->source).c_str(), &w, &h, &channels, 4);
        if (!pixels) {
            error = cellsPath() + ": sprite '" + name + "', field 'source': " + CannotRead(PngPath(cell->source));
            return std::nullopt;
        }
        source_ = SpriteImage{w, h, std::vector<std::uint8_t>(pixels, pixels + size_t(w) * size_t(h) * 4)};
        stbi_image_free(pixels);
        // Recorded only after source_ is filled, so a failed decode leaves the previous name and
        // pixels matching.
        sourceName_ = cell->source;
    }
    const glm::ivec4 r = cell->rect;
    SpriteImage image{r.z, r.w, std::vector<std::uint8_t>(size_t(r.z) * size_t(r.w) * 4)};
    for (int y = 0; y < r.w; ++y)
        for (int x = 0; x < r.z; ++x) {
            // Rows are as wide as the source here but as wide as the cell in `to`. With a source
            // 600 wide and rect [150, 0, 150, 150], pixel (2, 1) is read from byte (1 * 600 + 152)
            // * 4 = 3008.
            const std::uint8_t* from = &source_.rgba[(size_t(r.y + y) * size_t(source_.width) + size_t(r.x + x)) * 4];
            std::uint8_t* to = &image.rgba[(size_t(y) * size_t(r.z) + size_t(x)) * 4];
            // With width 150 and frame 3, columns 0 to 2 and 147 to 149 are on the frame. A frame
            // of half the width or more covers the whole cell.
            const bool onFrame = x < cell->frame || y < cell->frame || x >= r.z - cell->frame || y >= r.w - cell->frame;
            const float shade = onFrame ? cell->shade : 1.0f;
            // Adding 0.5 rounds to nearest: 101 at shade 0.7 gives 70.7, stored as 71. Shade is at
            // most 1, so 255 stays within a byte. Alpha is copied unshaded, which keeps the
            // outline as transparent as its source.
            for (int c = 0; c < 3; ++c) to[c] = std::uint8_t(float(from[c]) * shade + 0.5f);
            to[3] = from[3];
        }
    return image;
}

}  // namespace platform

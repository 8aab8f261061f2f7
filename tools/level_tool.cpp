// level_tool: builds a level's floor pieces from a picture or a mesh and writes them into a
// level scene, in the compact form make_levels writes (see docs/scene-format.md). The rest of
// the level (stations, vehicle, screen) is taken from a base level.
//
//   level_tool texture PICTURE.png --out assets/scenes/level4.json [--base FILE] [--columns N]
//   level_tool mesh MODEL.obj --out assets/scenes/level4.json [--base FILE] [--columns N]
//
// --base defaults to the source tree's assets/scenes/level1.json, --columns to 32 (cells
// across). Transparent parts of a picture are holes in the floor; dark parts are hard pieces.
// Shows a progress bar on the terminal; a bad or missing file is one line and exit status 1.
// Add the written file to assets/scenes/list.json to play it.

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelgen/FloorSources.h"
#include "levelgen/LevelWriting.h"

namespace {

struct Options {
    std::string mode;  // "texture" or "mesh"
    std::string source;
    std::string out;
    std::string base = SCRAPER_SOURCE_ASSETS "/scenes/level1.json";
    int columns = 32;
};

constexpr const char* kUsage =
    "usage: level_tool texture PICTURE.png --out LEVEL.json [--base LEVEL.json] [--columns N]\n"
    "       level_tool mesh MODEL.obj --out LEVEL.json [--base LEVEL.json] [--columns N]\n";

Options Parse(const std::vector<std::string>& args) {
    if (args.size() < 2) throw levelgen::LevelToolError("needs a mode and a file");
    Options o;
    o.mode = args[0];
    o.source = args[1];
    if (o.mode != "texture" && o.mode != "mesh")
        throw levelgen::LevelToolError("unknown mode '" + o.mode + "' (texture or mesh)");
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (i + 1 >= args.size()) throw levelgen::LevelToolError(flag + " needs a value");
        const std::string& value = args[++i];
        if (flag == "--out") {
            o.out = value;
        } else if (flag == "--base") {
            o.base = value;
        } else if (flag == "--columns") {
            try {
                size_t used = 0;
                o.columns = std::stoi(value, &used);
                if (used != value.size() || o.columns < 1 || o.columns > 1000) throw std::out_of_range(value);
            } catch (const std::exception&) {
                throw levelgen::LevelToolError("--columns: expected a whole number from 1 to 1000, got '" + value + "'");
            }
        } else {
            throw levelgen::LevelToolError("unknown option '" + flag + "'");
        }
    }
    if (o.out.empty()) throw levelgen::LevelToolError("--out LEVEL.json is required");
    return o;
}

// A bar on the terminal's error stream: "reading picture.png [########------------]  40%".
class ProgressBar {
public:
    explicit ProgressBar(std::string label) : label_(std::move(label)) {}
    ~ProgressBar() {
        if (shown_ >= 0) std::fputc('\n', stderr);
    }
    void Show(float done) {
        const int percent = static_cast<int>(done * 100.0f);
        if (percent == shown_) return;
        shown_ = percent;
        constexpr int kWidth = 30;
        const int filled = percent * kWidth / 100;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, '-').c_str(), percent);
        std::fflush(stderr);
    }

private:
    std::string label_;
    int shown_ = -1;
};

nlohmann::json ReadBase(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw levelgen::LevelToolError(path + ": cannot open the base level");
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw levelgen::LevelToolError(path + ": not JSON (" + std::string(e.what()) + ")");
    }
}

// Notes on the level's floor object where its pieces came from (TextureToLevel or
// MeshToLevel), in place of an earlier note.
void RecordSource(nlohmann::json& level, const Options& o) {
    const bool texture = o.mode == "texture";
    for (nlohmann::json& object : level["objects"]) {
        if (object.value("id", nlohmann::json()) != "floor") continue;
        nlohmann::json kept = nlohmann::json::array();
        for (const nlohmann::json& c : object.value("components", nlohmann::json::array()))
            if (c.value("type", "") != "TextureToLevel" && c.value("type", "") != "MeshToLevel") kept.push_back(c);
        kept.push_back({{"type", texture ? "TextureToLevel" : "MeshToLevel"},
                        {"fields", {{texture ? "texture" : "mesh", o.source}, {"columns", o.columns}}}});
        object["components"] = kept;
    }
}

int Run(const Options& o) {
    nlohmann::json level = ReadBase(o.base);
    std::vector<levelgen::FloorPiece> pieces;
    {
        ProgressBar bar("reading " + std::filesystem::path(o.source).filename().string());
        const auto show = [&](float done) { bar.Show(done); };
        pieces = o.mode == "texture" ? levelgen::PiecesFromPicture(o.source, o.columns, show)
                                     : levelgen::PiecesFromMesh(o.source, o.columns, show);
    }
    levelgen::ReplaceFloorPieces(level, pieces, std::filesystem::path(o.out).stem().string(), o.base);
    RecordSource(level, o);
    levelgen::WriteSceneFile(o.out, std::move(level));
    size_t hard = 0;
    for (const levelgen::FloorPiece& p : pieces) hard += p.hard;
    std::printf("level_tool: wrote %s: %zu floor pieces (%zu hard)\n", o.out.c_str(), pieces.size(), hard);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        return Run(Parse(args));
    } catch (const levelgen::LevelToolError& e) {
        std::fprintf(stderr, "level_tool: %s\n%s", e.what(), args.size() < 2 ? kUsage : "");
        return 1;
    }
}

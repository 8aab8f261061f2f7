/*
 * Turns a picture or an OBJ mesh into floor pieces by laying a grid over the source and deciding
 * for each cell whether it is a hole, a plain piece or a hard one. Both entry points check the
 * column count, load the source, walk the cells from the far row to the near one, report progress
 * after each row and throw if no piece came out. They share CellPosition, so both kinds of source
 * land on the same level grid.
 */
#include "levelgen/FloorSources.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

// A private copy of stb_image for this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace levelgen {

namespace {

constexpr float kHoleAlpha = 0.5f;
constexpr float kHardBrightness = 0.35f;

// The piece of the cell at (column, row from the far side) of a `columns` x `rows` grid.
glm::vec3 CellPosition(int column, int row, int columns, int rows) {
    // Centres the grid on x = 0: five columns run from -2 to 2 steps, four from -1.5 to 1.5. The
    // last row lies at kFloorFrontZ and row 0 is rows - 1 steps beyond it.
    const float x0 = -0.5f * kPieceStep * static_cast<float>(columns - 1);
    return {x0 + kPieceStep * static_cast<float>(column), kPieceY,
            kFloorFrontZ + kPieceStep * static_cast<float>(rows - 1 - row)};
}

// The callback is optional, and calling an empty std::function would throw.
void Report(const Progress& progress, float done) {
    if (progress) progress(std::clamp(done, 0.0f, 1.0f));
}

// Runs before any file is opened; both callers later divide by a value that depends on columns.
void CheckColumns(int columns) {
    if (columns < 1) throw LevelToolError("columns must be at least 1, got " + std::to_string(columns));
}

}  // namespace

std::vector<FloorPiece> PiecesFromPicture(const std::string& path, int columns, const Progress& progress) {
    CheckColumns(columns);
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels gives every pixel an alpha byte, whatever the file holds. The deleter
    // frees the pixels on the throwing paths too.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) {
        // Opening the file again tells a missing file from one that is there but cannot be
        // decoded.
        std::ifstream probe(path, std::ios::binary);
        throw LevelToolError(path + (probe ? ": not a picture stb_image can read (" + std::string(stbi_failure_reason()) + ")"
                                           : ": cannot open the file"));
    }
    // With no more columns than pixels across, each cell is at least one pixel wide. A 200 x 100
    // picture at 40 columns gets 20 rows.
    columns = std::min(columns, w);
    const int rows = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * columns / w)));
    std::vector<FloorPiece> pieces;
    for (int row = 0; row < rows; ++row) {
        // Each cell ends where the next begins, so no pixel is skipped or counted twice: 10 pixels
        // in 4 rows split at 0, 2, 5, 7 and 10.
        const int y0 = row * h / rows, y1 = std::max(y0 + 1, (row + 1) * h / rows);
        for (int column = 0; column < columns; ++column) {
            const int x0 = column * w / columns, x1 = std::max(x0 + 1, (column + 1) * w / columns);
            double alpha = 0, brightness = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const stbi_uc* p = pixels.get() + (static_cast<size_t>(y) * w + x) * 4;
                    const double a = p[3] / 255.0;
                    alpha += a;
                    // Brightness is weighted by alpha, so the colour stored in transparent pixels
                    // does not count.
                    brightness += a * (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
                }
            const double area = static_cast<double>(x1 - x0) * (y1 - y0);
            // This test must come before the division by alpha below: a fully transparent cell has
            // alpha 0 and leaves here. A cell half clear and half opaque grey of 0.6 stays, and
            // its brightness is 0.3 / 0.5 = 0.6, a plain piece.
            if (alpha / area < kHoleAlpha) continue;
            pieces.push_back({CellPosition(column, row, columns, rows), brightness / alpha < kHardBrightness});
        }
        Report(progress, static_cast<float>(row + 1) / static_cast<float>(rows));
    }
    if (pieces.empty()) throw LevelToolError(path + ": the picture is transparent everywhere: no floor pieces");
    return pieces;
}

namespace {

struct Face {
    glm::vec2 a, b, c;  // seen from above: (x, z)
    bool hard = false;
};

// OBJ vertex index `token` ("7", "-1", "7/2/3", "7//3") of a file with `count` vertices.
int VertexIndex(const std::string& token, int count, const std::string& where) {
    const std::string first = token.substr(0, token.find('/'));
    int index = 0;
    try {
        size_t used = 0;
        index = std::stoi(first, &used);
        if (used != first.size()) throw std::invalid_argument(first);
    } catch (const std::exception&) {
        throw LevelToolError(where + ": bad face index '" + token + "'");
    }
    // Negative indices count back from the newest vertex: with 8 vertices read, both "8" and "-1"
    // give 7. The count is the one at this line of the file, so a face cannot name a later vertex.
    const int resolved = index < 0 ? count + index : index - 1;
    if (index == 0 || resolved < 0 || resolved >= count)
        throw LevelToolError(where + ": face index " + std::to_string(index) + " names no vertex (" +
                             std::to_string(count) + " so far)");
    return resolved;
}

std::vector<Face> ReadObj(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw LevelToolError(path + ": cannot open the file");
    std::vector<glm::vec2> vertices;
    std::vector<Face> faces;
    bool hard = false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = path + ":" + std::to_string(number);
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            float x = 0, y = 0, z = 0;
            if (!(words >> x >> y >> z)) throw LevelToolError(where + ": a vertex needs three numbers");
            vertices.push_back({x, z});
        } else if (kind == "usemtl") {
            std::string name;
            words >> name;
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            // The flag holds for all following faces until the next usemtl line.
            hard = name.find("hard") != std::string::npos;
        } else if (kind == "f") {
            std::vector<int> corners;
            for (std::string token; words >> token;)
                corners.push_back(VertexIndex(token, static_cast<int>(vertices.size()), where));
            if (corners.size() < 3) throw LevelToolError(where + ": a face needs at least three corners");
            // Corners 0 1 2 3 become 0 1 2 and 0 2 3, which fills the face exactly when it is
            // convex.
            for (size_t i = 1; i + 1 < corners.size(); ++i)  // a fan of triangles
                faces.push_back({vertices[corners[0]], vertices[corners[i]], vertices[corners[i + 1]], hard});
        }
    }
    if (faces.empty()) throw LevelToolError(path + ": no faces (\"f\" lines): not a mesh");
    return faces;
}

float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// True when `p` lies on the triangle (edges included), whichever way round it is wound.
bool Covers(const Face& f, glm::vec2 p) {
    // Each product tells on which side of an edge the point lies. Mixed signs mean outside; a
    // zero, on an edge, counts for neither side.
    const float d1 = Cross(f.a, f.b, p), d2 = Cross(f.b, f.c, p), d3 = Cross(f.c, f.a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

}  // namespace

std::vector<FloorPiece> PiecesFromMesh(const std::string& path, int columns, const Progress& progress) {
    CheckColumns(columns);
    const std::vector<Face> faces = ReadObj(path);
    // The extent comes from the faces' corners, so vertices no face uses do not stretch the grid.
    glm::vec2 lo(faces[0].a), hi(faces[0].a);
    for (const Face& f : faces)
        for (glm::vec2 p : {f.a, f.b, f.c}) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    const glm::vec2 extent = hi - lo;
    const float longer = std::max(extent.x, extent.y);
    // Written as a negation so that NaN is refused as well.
    if (!(longer > 0)) throw LevelToolError(path + ": the faces have no extent seen from above");
    const float cell = longer / static_cast<float>(columns);
    // The small allowance keeps a rounding error from adding an empty column or row. A 10 x 4 mesh
    // at 5 columns has cells of 2, so 5 across and 2 rows.
    const int across = std::max(1, static_cast<int>(std::ceil(extent.x / cell - 1e-4f)));
    const int rows = std::max(1, static_cast<int>(std::ceil(extent.y / cell - 1e-4f)));
    std::vector<FloorPiece> pieces;
    for (int row = 0; row < rows; ++row) {
        // Row 0 is the far side: the largest z of the mesh.
        const float z = hi.y - (static_cast<float>(row) + 0.5f) * cell;
        for (int column = 0; column < across; ++column) {
            const glm::vec2 p(lo.x + (static_cast<float>(column) + 0.5f) * cell, z);
            // Where faces overlap seen from above, the first in file order decides whether the
            // piece is hard; height plays no part.
            const auto face = std::find_if(faces.begin(), faces.end(), [&](const Face& f) { return Covers(f, p); });
            if (face == faces.end()) continue;
            pieces.push_back({CellPosition(column, row, across, rows), face->hard});
        }
        Report(progress, static_cast<float>(row + 1) / static_cast<float>(rows));
    }
    // Faces narrower than a cell can slip between the centres, so a mesh with faces may still end
    // here; more columns make the cells smaller.
    if (pieces.empty()) throw LevelToolError(path + ": the faces cover no cell: no floor pieces");
    return pieces;
}

}  // namespace levelgen

// make_shapes: the pictures the floors of levels 2 and up are cut from, drawn procedurally (nothing
// downloaded): shapes, animals, objects and letters. Opaque pixels are floor, transparent ones
// holes (a cat's eyes, a house's door); dark pixels are hard pieces, laid in a pattern (stripes,
// checker, rings, columns, rows, a border, dots) whose share grows with the level (the pictures
// feed level_tool / make_levels).
// Usage: make_shapes [OUTPUT_DIR]   (default: the source tree's assets/levels)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "PngWrite.h"

namespace {

// Both the picture's side in pixels and the divisor that maps pixels to shape coordinates. One
// pixel spans 2/128 = 0.0156 of the -1..1 range, so a gap or overlap narrower than that in a shape
// may not show.
constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

// How the dark (hard) pieces lie over a floor; `every` sets their share.
enum class Hard { kStripes, kChecker, kRings, kColumns, kRows, kBorder, kDots };

// Whether pixel (col, row) is dark under `pattern`: every `every`-th diagonal stripe, square of a
// checker, ring round the centre, column or row band; a band `every` pixels wide inside the
// picture's edge; a dot every `every` cells.
bool IsHard(Hard pattern, int every, int col, int row, const std::function<bool(float, float)>& inside) {
    // Guards the modulo below against a zero divisor; a picture with such an `every` simply gets
    // no dark pixels.
    if (every <= 0) return false;
    // Pixel centre to shape coordinates, the same formula as in Write. The two must stay equal, or
    // rings and borders would drift from the drawn outline.
    auto at = [](int c, int r) { return std::pair{(c + 0.5f) / kSize * 2 - 1, 1 - (r + 0.5f) / kSize * 2}; };
    switch (pattern) {
        // Moving 12 pixels right or down reaches the next diagonal band. With `every` 8, col + row
        // of 0..11 is dark, then 96..107, so about an eighth of the picture is dark.
        case Hard::kStripes: return ((col + row) / 12) % every == 0;
        // Squares of 10 pixels. Only `every` 2 gives a true checkerboard; with 5, a dark square
        // comes once in five along a row, and the dark ones line up diagonally.
        case Hard::kChecker: return ((col / 10 + row / 10) % every) == 0;
        case Hard::kRings: {
            const auto [x, y] = at(col, row);
            // The radius is cut into rings 1/12 wide, a little over 5 pixels. With `every` 4 the
            // middle (radius below 1/12) is dark, then the ring from 4/12 to 5/12.
            return static_cast<int>(std::hypot(x, y) * 12) % every == 0;
        }
        case Hard::kColumns: return (col / 8) % every == 0;
        case Hard::kRows: return (row / 8) % every == 0;
        // Here a larger `every` means more dark pixels, the reverse of the other patterns. Holes
        // count as outside too, so an eye or a door gets its own dark rim.
        case Hard::kBorder: {
            // Dark where some pixel within `every` pixels is outside the floor.
            for (int d = -every; d <= every; d += std::max(1, every / 2))
                for (int e = -every; e <= every; e += std::max(1, every / 2)) {
                    // Only a coarse grid of neighbours is probed: with `every` 6 the offsets are
                    // -6, -3, 0, 3 and 6, 25 points at most. Near the picture's edge they fall
                    // outside -1..1, so `inside` must cope with such coordinates.
                    const auto [x, y] = at(col + d, row + e);
                    if (!inside(x, y)) return true;
                }
            return false;
        }
        // Both conditions must hold, so the dark share is one cell in `every` squared: a quarter
        // for 2.
        case Hard::kDots: return (col / 6) % every == 0 && (row / 6) % every == 0;
    }
    return false;
}

// `inside(x, y)`, x and y in -1..1 (y up), says whether the point is floor; `pattern` and
// `every` pick its hard pieces.
bool Write(const std::filesystem::path& path, const std::function<bool(float, float)>& inside, Hard pattern, int every) {
    // Four bytes a pixel (red, green, blue, alpha), rows from the top with no padding, which is
    // why the stride passed to the PNG writer is kSize * 4.
    std::vector<std::uint8_t> px(size_t(kSize) * kSize * 4);
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            // The half pixel samples centres, so x runs from -0.992 to 0.992 and is symmetric
            // about 0. The y axis is flipped because row 0 is the top.
            const float x = (col + 0.5f) / kSize * 2 - 1, y = 1 - (row + 0.5f) / kSize * 2;
            const bool floor = inside(x, y);
            const bool hard = IsHard(pattern, every, col, row, inside);
            std::uint8_t* p = &px[(size_t(row) * kSize + col) * 4];
            // Grey is set for holes as well; alpha alone separates floor from hole.
            p[0] = p[1] = p[2] = hard ? 40 : 220;
            p[3] = floor ? 255 : 0;
        }
    // The writer returns 0 on failure, which becomes false here.
    return stbi_write_png(path.c_str(), kSize, kSize, 4, px.data(), kSize * 4) != 0;
}

bool Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) <= r; }
// Scales the offset by each radius and tests against the unit circle, so neither radius may be 0.
bool Oval(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}
// Edges are included. The corners must come as lower left, then upper right; swapped ones match
// nothing.
bool Box(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
// Each side() is a cross product whose sign tells which side of an edge the point is on. The point
// is in unless the signs are mixed, so corners may be given in either winding order and points on
// an edge count as in.
bool Tri(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto side = [&](float px, float py, float qx, float qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
    const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

bool Drop(float x, float y) {
    // A round bottom narrowing to a point at the top.
    if (std::hypot(x, y + 0.32f) <= 0.64f) return true;
    // The half-width falls linearly from 0.6 at the disc's centre height, y = -0.32, to 0 at y =
    // 0.97; 1.29 is the distance between the two and must follow if either moves.
    return y >= -0.32f && y <= 0.97f && std::abs(x) <= 0.6f * (0.97f - y) / 1.29f;
}
bool Moon(float x, float y) {
    // A crescent: a disc with a smaller one cut out of its upper right.
    return std::hypot(x, y) <= 0.97f && std::hypot(x - 0.42f, y - 0.3f) > 0.62f;
}
bool Heart(float x, float y) {
    const float a = x * 1.2f, b = y * 1.2f + 0.25f;
    const float q = a * a + b * b - 1.0f;
    return q * q * q - a * a * b * b * b <= 0.0f;
}
bool Star(float x, float y) {
    // The quarter turn makes t zero straight down, so one of the five points faces down.
    const float r = std::hypot(x, y), t = std::atan2(y, x) + kPi / 2;
    // t can be negative, and fmod keeps the sign; adding 10 whole periods keeps k in 0..1 without
    // changing it otherwise.
    const float k = std::fmod(t * 5 / (2 * kPi) + 10.0f, 1.0f);  // 0..1 between two points
    // The outline is 0.97 from the centre at a point (k = 0 or 1) and 0.42 in the notch halfway
    // between (k = 0.5).
    const float edge = 0.42f + 0.55f * std::abs(k - 0.5f) * 2;
    return r <= edge;
}
bool Ring(float x, float y) {
    const float r = std::hypot(x, y);
    return r <= 0.97f && r >= 0.42f;
}
bool Cross(float x, float y) { return (std::abs(x) <= 0.33f && std::abs(y) <= 0.97f) || (std::abs(y) <= 0.33f && std::abs(x) <= 0.97f); }
bool Ell(float x, float y) { return (x <= -0.2f && x >= -0.97f && std::abs(y) <= 0.97f) || (y <= -0.3f && y >= -0.97f && std::abs(x) <= 0.97f); }
// |x| + |y| is constant along a diamond, so the two limits give the outline and a smaller diamond
// hole in the middle.
bool Diamond(float x, float y) { return std::abs(x) + std::abs(y) <= 0.98f && std::abs(x) + std::abs(y) >= 0.25f; }
// A band 0.9 high that follows a sine. At x = 1/3 the sine peaks, so the floor there runs from y =
// -0.1 to 0.8.
bool Wave(float x, float y) { return std::abs(y - 0.35f * std::sin(x * kPi * 1.5f)) <= 0.45f && std::abs(x) <= 0.97f; }

// Animals, seen from the side or the front; eyes are holes.
bool Fish(float x, float y) {
    // Holes are tested before the body, here and in the shapes below, because the body also covers
    // these points and would make them floor.
    if (Disc(x, y, 0.35f, 0.1f, 0.09f)) return false;
    return Oval(x, y, 0.1f, 0, 0.62f, 0.45f) || Tri(x, y, -0.45f, 0, -0.97f, 0.5f, -0.97f, -0.5f);
}
bool Cat(float x, float y) {
    if (Disc(x, y, -0.3f, 0.05f, 0.12f) || Disc(x, y, 0.3f, 0.05f, 0.12f)) return false;
    return Oval(x, y, 0, -0.1f, 0.8f, 0.7f) || Tri(x, y, -0.75f, 0.2f, -0.65f, 0.95f, -0.2f, 0.5f) ||
           Tri(x, y, 0.75f, 0.2f, 0.65f, 0.95f, 0.2f, 0.5f);
}
bool Bird(float x, float y) {
    if (Disc(x, y, 0.5f, 0.42f, 0.06f)) return false;
    return Oval(x, y, -0.05f, -0.1f, 0.6f, 0.4f) || Disc(x, y, 0.48f, 0.35f, 0.28f) ||
           Tri(x, y, 0.7f, 0.45f, 0.97f, 0.3f, 0.7f, 0.22f) || Tri(x, y, -0.5f, 0, -0.97f, 0.5f, -0.9f, -0.2f) ||
           Tri(x, y, -0.3f, 0.05f, 0.25f, 0.05f, -0.2f, 0.8f);
}
bool Turtle(float x, float y) {
    // The feet barely reach the shell: at x = 0.4 the shell ends near y = 0.39 and the foot starts
    // near 0.36. Moving them outwards would cut them off.
    return Oval(x, y, 0, 0, 0.65f, 0.5f) || Disc(x, y, 0.78f, 0.05f, 0.2f) || Disc(x, y, -0.45f, -0.5f, 0.15f) ||
           Disc(x, y, 0.45f, -0.5f, 0.15f) || Disc(x, y, -0.45f, 0.5f, 0.15f) || Disc(x, y, 0.45f, 0.5f, 0.15f);
}
bool Rabbit(float x, float y) {
    if (Disc(x, y, -0.2f, -0.25f, 0.09f) || Disc(x, y, 0.2f, -0.25f, 0.09f)) return false;
    return Oval(x, y, 0, -0.35f, 0.6f, 0.55f) || Oval(x, y, -0.28f, 0.48f, 0.16f, 0.5f) || Oval(x, y, 0.28f, 0.48f, 0.16f, 0.5f);
}
bool Butterfly(float x, float y) {
    // The body joins the wings: their inner edges, at x = 0.03 and 0.05 from the middle, lie
    // within its half-width of 0.08.
    return Box(x, y, -0.08f, -0.7f, 0.08f, 0.7f) || Oval(x, y, -0.48f, 0.35f, 0.45f, 0.5f) ||
           Oval(x, y, 0.48f, 0.35f, 0.45f, 0.5f) || Oval(x, y, -0.4f, -0.45f, 0.35f, 0.38f) ||
           Oval(x, y, 0.4f, -0.45f, 0.35f, 0.38f);
}
// Objects.
bool House(float x, float y) {
    // The door starts at the wall's own bottom, y = -0.9, so it is a notch open below, while the
    // window is enclosed.
    if (Box(x, y, -0.15f, -0.9f, 0.15f, -0.35f) || Box(x, y, 0.35f, -0.2f, 0.6f, 0.05f)) return false;  // door, window
    return Box(x, y, -0.75f, -0.9f, 0.75f, 0.2f) || Tri(x, y, -0.95f, 0.2f, 0.95f, 0.2f, 0, 0.95f);
}
bool Tree(float x, float y) {
    return Box(x, y, -0.14f, -0.97f, 0.14f, -0.4f) || Tri(x, y, -0.8f, -0.45f, 0.8f, -0.45f, 0, 0.3f) ||
           Tri(x, y, -0.6f, 0.05f, 0.6f, 0.05f, 0, 0.97f);
}
bool Key(float x, float y) {
    if (Disc(x, y, -0.55f, 0, 0.16f)) return false;
    return Disc(x, y, -0.55f, 0, 0.4f) || Box(x, y, -0.2f, -0.1f, 0.95f, 0.1f) || Box(x, y, 0.6f, -0.4f, 0.72f, 0) ||
           Box(x, y, 0.82f, -0.35f, 0.95f, 0);
}
bool Bell(float x, float y) {
    // The side slopes from half-width 0.3 at y = 0.75 to 0.8 at y = -0.6, over a height of 1.35.
    // The discs above and below overlap it, which keeps the picture in one piece.
    return Disc(x, y, 0, 0.82f, 0.12f) || (y >= -0.6f && y <= 0.75f && std::abs(x) <= 0.3f + 0.5f * (0.75f - y) / 1.35f) ||
           Disc(x, y, 0, -0.75f, 0.18f);
}
bool Cup(float x, float y) {
    // The handle's hole starts at x = 0.47, right of the cup's side at 0.4, so it never cuts into
    // the cup.
    if (Oval(x, y, 0.62f, 0.1f, 0.15f, 0.2f)) return false;
    return Box(x, y, -0.6f, -0.7f, 0.4f, 0.6f) || Oval(x, y, 0.55f, 0.1f, 0.32f, 0.38f) || Box(x, y, -0.8f, -0.85f, 0.6f, -0.7f);
}
bool Umbrella(float x, float y) {
    // The hook is the lower half of a ring; its left end, x from 0 to 0.1, meets the pole's foot
    // at y = -0.75.
    return (y >= 0 && Disc(x, y, 0, 0, 0.95f)) || Box(x, y, -0.05f, -0.75f, 0.05f, 0) ||
           (Disc(x, y, 0.2f, -0.75f, 0.2f) && !Disc(x, y, 0.2f, -0.75f, 0.1f) && y < -0.75f);
}
bool Car(float x, float y) {
    if (Box(x, y, -0.35f, 0.15f, -0.05f, 0.4f) || Box(x, y, 0.05f, 0.15f, 0.35f, 0.4f)) return false;
    return Box(x, y, -0.95f, -0.35f, 0.95f, 0.1f) || Box(x, y, -0.5f, 0.1f, 0.5f, 0.5f) || Disc(x, y, -0.55f, -0.4f, 0.25f) ||
           Disc(x, y, 0.55f, -0.4f, 0.25f);
}
bool Rocket(float x, float y) {
    if (Disc(x, y, 0, 0.25f, 0.13f)) return false;
    return Oval(x, y, 0, 0.05f, 0.3f, 0.9f) || Tri(x, y, -0.3f, -0.3f, -0.7f, -0.85f, -0.25f, -0.7f) ||
           Tri(x, y, 0.3f, -0.3f, 0.7f, -0.85f, 0.25f, -0.7f);
}
bool Apple(float x, float y) {
    return Disc(x, y, -0.3f, -0.1f, 0.55f) || Disc(x, y, 0.3f, -0.1f, 0.55f) || Box(x, y, -0.05f, 0.4f, 0.05f, 0.8f) ||
           Oval(x, y, 0.25f, 0.7f, 0.22f, 0.1f);
}
// Letters, from a 5 x 7 font.
bool Glyph(const char* rows[7], float x, float y) {
    // Spreads the 5 x 7 cells over the picture: the centre (0, 0) gives 2.5 and 3.5, hence column
    // 2, row 3. Row 0 is the top line of the glyph.
    const int col = static_cast<int>((x + 0.85f) / 1.7f * 5), row = static_cast<int>((0.95f - y) / 1.9f * 7);
    // The range checks must come before the lookup, since kBorder probes points beyond the
    // picture. Each row string needs five characters.
    return col >= 0 && col < 5 && row >= 0 && row < 7 && rows[row][col] == '#';
}
bool LetterS(float x, float y) {
    static const char* g[7] = {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "};
    return Glyph(g, x, y);
}
bool LetterC(float x, float y) {
    static const char* g[7] = {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"};
    return Glyph(g, x, y);
}
bool LetterR(float x, float y) {
    static const char* g[7] = {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"};
    return Glyph(g, x, y);
}
bool LetterA(float x, float y) {
    static const char* g[7] = {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"};
    return Glyph(g, x, y);
}
bool LetterE(float x, float y) {
    static const char* g[7] = {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"};
    return Glyph(g, x, y);
}

}  // namespace

int main(int argc, char** argv) {
    // The default is joined to the macro at compile time, so SCRAPER_SOURCE_ASSETS has to be a
    // string literal.
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::path(SCRAPER_SOURCE_ASSETS "/levels");
    std::error_code ec;
    // With an error code this does not throw; a directory that could not be made shows up as a
    // failed Write below.
    std::filesystem::create_directories(dir, ec);
    // One row per picture: file name without extension, shape test, pattern and its `every`. A new
    // shape needs only a function and a row, as the loop and the final count follow the table.
    const struct {
        const char* name;
        bool (*inside)(float, float);
        Hard pattern;
        int every;
    } shapes[] = {
        {"drop", Drop, Hard::kStripes, 8},    {"moon", Moon, Hard::kStripes, 7},      {"heart", Heart, Hard::kStripes, 6},
        {"star", Star, Hard::kStripes, 5},    {"ring", Ring, Hard::kStripes, 4},      {"cross", Cross, Hard::kStripes, 4},
        {"ell", Ell, Hard::kStripes, 3},      {"diamond", Diamond, Hard::kStripes, 3}, {"wave", Wave, Hard::kStripes, 2},
        {"fish", Fish, Hard::kRows, 5},       {"cat", Cat, Hard::kChecker, 5},        {"letter_s", LetterS, Hard::kColumns, 5},
        {"house", House, Hard::kBorder, 6},   {"bird", Bird, Hard::kDots, 2},         {"key", Key, Hard::kStripes, 4},
        {"turtle", Turtle, Hard::kRings, 4},  {"letter_c", LetterC, Hard::kRows, 4},  {"tree", Tree, Hard::kChecker, 4},
        {"bell", Bell, Hard::kRings, 3},      {"rabbit", Rabbit, Hard::kBorder, 4},   {"letter_r", LetterR, Hard::kColumns, 3},
        {"cup", Cup, Hard::kChecker, 3},      {"butterfly", Butterfly, Hard::kRings, 3}, {"car", Car, Hard::kRows, 3},
        {"letter_a", LetterA, Hard::kStripes, 3}, {"umbrella", Umbrella, Hard::kStripes, 2}, {"rocket", Rocket, Hard::kBorder, 4},
        {"apple", Apple, Hard::kChecker, 2},  {"letter_e", LetterE, Hard::kColumns, 2},
    };
    for (const auto& s : shapes)
        if (!Write(dir / (std::string(s.name) + ".png"), s.inside, s.pattern, s.every)) {
            // Stops at the first failure; pictures already written stay on disk.
            std::fprintf(stderr, "make_shapes: cannot write to %s\n", dir.c_str());
            return 1;
        }
    std::printf("make_shapes: wrote %zu pictures to %s\n", std::size(shapes), dir.c_str());
    return 0;
}

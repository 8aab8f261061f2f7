// make_shapes: the pictures the floors of levels 2 and up are cut from, drawn procedurally (nothing
// downloaded). Opaque pixels are floor, transparent ones holes; dark pixels are hard pieces, in
// stripes whose share grows with the level (the pictures feed level_tool / make_levels).
//   drop.png moon.png heart.png star.png ring.png cross.png ell.png diamond.png wave.png
// Usage: make_shapes [OUTPUT_DIR]   (default: the source tree's assets/levels)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "PngWrite.h"

namespace {

constexpr int kSize = 128;
constexpr float kPi = 3.14159265f;

// `inside(x, y)`, x and y in -1..1 (y up), says whether the point is floor. Every
// `hardStripe`-th diagonal stripe of the floor is dark (hard pieces); 0: none.
bool Write(const std::filesystem::path& path, const std::function<bool(float, float)>& inside, int hardStripe) {
    std::vector<std::uint8_t> px(size_t(kSize) * kSize * 4);
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            const float x = (col + 0.5f) / kSize * 2 - 1, y = 1 - (row + 0.5f) / kSize * 2;
            const bool floor = inside(x, y);
            const int stripe = (col + row) / 12;
            const bool hard = hardStripe > 0 && stripe % hardStripe == 0;
            std::uint8_t* p = &px[(size_t(row) * kSize + col) * 4];
            p[0] = p[1] = p[2] = hard ? 40 : 220;
            p[3] = floor ? 255 : 0;
        }
    return stbi_write_png(path.c_str(), kSize, kSize, 4, px.data(), kSize * 4) != 0;
}

bool Drop(float x, float y) {
    // A round bottom narrowing to a point at the top.
    if (std::hypot(x, y + 0.32f) <= 0.64f) return true;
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
    const float r = std::hypot(x, y), t = std::atan2(y, x) + kPi / 2;
    const float k = std::fmod(t * 5 / (2 * kPi) + 10.0f, 1.0f);  // 0..1 between two points
    const float edge = 0.42f + 0.55f * std::abs(k - 0.5f) * 2;
    return r <= edge;
}
bool Ring(float x, float y) {
    const float r = std::hypot(x, y);
    return r <= 0.97f && r >= 0.42f;
}
bool Cross(float x, float y) { return (std::abs(x) <= 0.33f && std::abs(y) <= 0.97f) || (std::abs(y) <= 0.33f && std::abs(x) <= 0.97f); }
bool Ell(float x, float y) { return (x <= -0.2f && x >= -0.97f && std::abs(y) <= 0.97f) || (y <= -0.3f && y >= -0.97f && std::abs(x) <= 0.97f); }
bool Diamond(float x, float y) { return std::abs(x) + std::abs(y) <= 0.98f && std::abs(x) + std::abs(y) >= 0.25f; }
bool Wave(float x, float y) { return std::abs(y - 0.35f * std::sin(x * kPi * 1.5f)) <= 0.45f && std::abs(x) <= 0.97f; }

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::path(SCRAPER_SOURCE_ASSETS "/levels");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const struct {
        const char* name;
        bool (*inside)(float, float);
        int hardStripe;
    } shapes[] = {{"drop", Drop, 8}, {"moon", Moon, 7}, {"heart", Heart, 6}, {"star", Star, 5}, {"ring", Ring, 4}, {"cross", Cross, 4},
                  {"ell", Ell, 3}, {"diamond", Diamond, 3}, {"wave", Wave, 2}};
    for (const auto& s : shapes)
        if (!Write(dir / (std::string(s.name) + ".png"), s.inside, s.hardStripe)) {
            std::fprintf(stderr, "make_shapes: cannot write to %s\n", dir.c_str());
            return 1;
        }
    std::printf("make_shapes: wrote %zu pictures to %s\n", std::size(shapes), dir.c_str());
    return 0;
}

// Writes the icons the phone shows for the installed web app (src/app/web/):
//   icon-192.png, icon-512.png   an amber floor slab with a scraper's blade on the page's dark
//                                background, which fills the square (launchers cut it to their
//                                own shape, so everything that matters lies in its middle 60 %)
// Usage: make_icons [OUTPUT_DIR]   (default: the source tree's src/app/web)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PngWrite.h"

namespace {

struct Colour {
    float r, g, b;
};
constexpr Colour kBackground{0x1b / 255.0f, 0x1f / 255.0f, 0x24 / 255.0f};  // the page's and the manifest's
constexpr Colour kSlab{0xf2 / 255.0f, 0xa5 / 255.0f, 0x16 / 255.0f};
constexpr Colour kScraped{0xff / 255.0f, 0xdd / 255.0f, 0x88 / 255.0f};
constexpr Colour kBlade{0x2e / 255.0f, 0x34 / 255.0f, 0x3b / 255.0f};

// Coverage of a rounded box of half-size (w, h), corner radius r, centred at (cx, cy).
float RoundBox(float x, float y, float cx, float cy, float w, float h, float r, float pixel) {
    const float qx = std::max(std::abs(x - cx) - (w - r), 0.0f), qy = std::max(std::abs(y - cy) - (h - r), 0.0f);
    return std::clamp((r - std::hypot(qx, qy)) / pixel + 0.5f, 0.0f, 1.0f);
}

Colour Mix(Colour under, Colour over, float a) {
    return {under.r + (over.r - under.r) * a, under.g + (over.g - under.g) * a, under.b + (over.b - under.b) * a};
}

// The icon at (x, y) in -1..1 across, y downwards.
Colour Shade(float x, float y, float pixel) {
    Colour c = kBackground;
    c = Mix(c, kSlab, RoundBox(x, y, 0, 0, 0.6f, 0.6f, 0.16f, pixel));
    // The strip the blade has scraped clean, below it.
    c = Mix(c, kScraped, RoundBox(x, y, 0, 0.3f, 0.44f, 0.2f, 0.06f, pixel));
    // The blade across the slab and its handle, leaning up and to the right.
    c = Mix(c, kBlade, RoundBox(x, y, 0, 0.04f, 0.46f, 0.07f, 0.035f, pixel));
    const float along = (x - 0.05f) * 0.6f - (y + 0.2f) * 0.8f, across = (x - 0.05f) * 0.8f + (y + 0.2f) * 0.6f;
    c = Mix(c, kBlade, RoundBox(along, across, 0.0f, 0.0f, 0.3f, 0.055f, 0.05f, pixel));
    return c;
}

bool Write(const std::filesystem::path& path, int size) {
    std::vector<std::uint8_t> px(size_t(size) * size * 3);
    const float pixel = 2.0f / float(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Colour c = Shade((x + 0.5f) * pixel - 1, (y + 0.5f) * pixel - 1, pixel);
            std::uint8_t* p = &px[(size_t(y) * size + x) * 3];
            p[0] = std::uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = std::uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = std::uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        }
    }
    return stbi_write_png(path.c_str(), size, size, 3, px.data(), size * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : SCRAPER_SOURCE_ASSETS "/../src/app/web";
    std::filesystem::create_directories(dir);
    for (int size : {192, 512}) {
        const auto path = dir / ("icon-" + std::to_string(size) + ".png");
        if (!Write(path, size)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

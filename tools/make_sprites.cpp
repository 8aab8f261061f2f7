// Writes the UI and texture sprites drawn in code as PNG files:
//   circle.png  a filled white disc (the joystick knob, icons)
//   ring.png    a white ring (the joystick's ring)
//   belt.png    grey stripes across (the shredder's belt; its offset scrolls)
//   and the ambience and start-up pictures of AmbientSprites.h (water, hand, gear, haptics
//   icons, station labels, title, studio logo)
//   power.png, speed.png, capacity.png   the upgrade stations' icons: a lightning bolt, two
//               chevrons, a pile of three slabs
//   ad.png      a play triangle in a ring (the rewarded-ad button)
// Usage: make_sprites [OUTPUT_DIR]   (default: the source tree's assets/sprites)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "AmbientSprites.h"

namespace {

// `shade(x, y)` gives grey and alpha (0..1) at the pixel centre, in -1..1 across the image.
bool Write(const std::filesystem::path& path, int size, const std::function<void(float, float, float&, float&)>& shade) {
    std::vector<std::uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float grey = 1, alpha = 1;
            shade((x + 0.5f) / size * 2 - 1, (y + 0.5f) / size * 2 - 1, grey, alpha);
            std::uint8_t* p = &px[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = std::uint8_t(std::clamp(grey, 0.0f, 1.0f) * 255);
            p[3] = std::uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255);
        }
    }
    return stbi_write_png(path.c_str(), size, size, 4, px.data(), size * 4) != 0;
}

// Coverage of a disc edge at distance d from the centre, radius r, about one pixel soft.
float Edge(float d, float r, float pixel) { return std::clamp((r - d) / pixel + 0.5f, 0.0f, 1.0f); }

struct Point {
    float x, y;
};
using Polygon = std::vector<Point>;

bool Inside(const Polygon& poly, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point a = poly[i], b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Coverage of a pixel (centre x, y, width `pixel`) by any of `shapes`, 4 x 4 samples; y grows
// downwards in the image, so shapes are given with y up and flipped here.
float Cover(const std::vector<Polygon>& shapes, float x, float y, float pixel) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const float px = x + (static_cast<float>(sx) - 1.5f) * pixel / 4;
            const float py = -(y + (static_cast<float>(sy) - 1.5f) * pixel / 4);
            for (const Polygon& shape : shapes)
                if (Inside(shape, px, py)) {
                    ++hits;
                    break;
                }
        }
    return static_cast<float>(hits) / 16.0f;
}

Polygon Box(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : SCRAPER_SOURCE_ASSETS "/sprites";
    std::filesystem::create_directories(dir);
    const int size = 128;
    const float pixel = 2.0f / size;
    bool ok = Write(dir / "circle.png", size, [&](float x, float y, float&, float& a) {
        a = Edge(std::hypot(x, y), 0.96f, pixel);
    });
    ok = ok && Write(dir / "ring.png", size, [&](float x, float y, float&, float& a) {
        const float d = std::hypot(x, y);
        a = Edge(d, 0.96f, pixel) * (1.0f - Edge(d, 0.80f, pixel));
    });
    ok = ok && Write(dir / "belt.png", 64, [&](float, float y, float& g, float&) {
        g = std::fmod(y + 1.0f, 0.5f) < 0.25f ? 0.35f : 0.6f;
    });
    const std::vector<Polygon> bolt = {{{0.25f, 0.95f}, {-0.45f, -0.1f}, {-0.02f, -0.1f}, {-0.25f, -0.95f},
                                        {0.5f, 0.15f}, {0.06f, 0.15f}}};
    const std::vector<Polygon> chevrons = {
        {{-0.85f, -0.75f}, {-0.55f, -0.75f}, {0.0f, 0.0f}, {-0.55f, 0.75f}, {-0.85f, 0.75f}, {-0.3f, 0.0f}},
        {{-0.05f, -0.75f}, {0.25f, -0.75f}, {0.8f, 0.0f}, {0.25f, 0.75f}, {-0.05f, 0.75f}, {0.5f, 0.0f}}};
    const std::vector<Polygon> pile = {Box(-0.85f, -0.85f, 0.85f, -0.4f), Box(-0.7f, -0.25f, 0.7f, 0.2f),
                                       Box(-0.55f, 0.35f, 0.55f, 0.8f)};
    const std::vector<Polygon> play = {{{-0.25f, -0.42f}, {0.45f, 0.0f}, {-0.25f, 0.42f}}};
    auto icon = [&](const std::vector<Polygon>& shapes) {
        return [&shapes, pixel](float x, float y, float&, float& a) { a = Cover(shapes, x, y, pixel); };
    };
    ok = ok && Write(dir / "power.png", size, icon(bolt));
    ok = ok && Write(dir / "speed.png", size, icon(chevrons));
    ok = ok && Write(dir / "capacity.png", size, icon(pile));
    ok = ok && Write(dir / "ad.png", size, [&](float x, float y, float& g, float& a) {
        const float d = std::hypot(x, y);
        a = std::max(Edge(d, 0.96f, pixel) * (1.0f - Edge(d, 0.8f, pixel)), Cover(play, x, y, pixel));
    });
    const int ambient = ok ? WriteAmbientSprites(dir) : 0;
    if (!ok || ambient < 0) {
        std::fprintf(stderr, "make_sprites: cannot write to %s\n", dir.c_str());
        return 1;
    }
    std::printf("make_sprites: wrote %d sprites to %s\n", 7 + ambient, dir.c_str());
    return 0;
}

// Writes the UI and texture sprites drawn in code as PNG files:
//   circle.png  a filled white disc (the joystick knob, icons)
//   ring.png    a white ring (the joystick's ring)
//   belt.png    grey stripes across (the shredder's belt; its offset scrolls)
//   stripes.png grey bands along a drum's turn (the roller and the shredder's rolls)
//   bill.png    a banknote's print: border, portrait disc, corner marks (tinted green)
//   coin.png    a coin: disc with a rim and a raised centre (tinted gold)
//   panel.png   a rounded panel (the HUD's backs, the level-complete banner)
//   yard.png    concrete slabs (the level's ground)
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

// Rounded box of half-size (w, h) with corner radius r: coverage at (x, y).
float RoundBox(float x, float y, float w, float h, float r, float pixel) {
    const float qx = std::max(std::abs(x) - (w - r), 0.0f), qy = std::max(std::abs(y) - (h - r), 0.0f);
    return Edge(std::hypot(qx, qy), r, pixel);
}

// The sprites of the game's finished look: drum stripes, bill print, coin, rounded panel.
bool WriteLookSprites(const std::filesystem::path& dir) {
    bool ok = Write(dir / "stripes.png", 64, [&](float x, float, float& g, float&) {
        g = std::fmod(x + 1.0f, 0.5f) < 0.22f ? 0.45f : 0.9f;
    });
    ok = ok && Write(dir / "bill.png", 128, [&](float x, float y, float& g, float&) {
        const float border = std::max(std::abs(x), std::abs(y));
        const float disc = std::hypot(x, y);
        g = 0.85f;
        if (border > 0.86f) g = 0.6f;
        else if (border > 0.78f) g = 1.0f;
        if (disc < 0.42f) g = disc < 0.3f ? 1.0f : 0.55f;
        if (std::abs(std::abs(x) - 0.62f) < 0.07f && std::abs(std::abs(y) - 0.55f) < 0.12f) g = 0.5f;
    });
    ok = ok && Write(dir / "coin.png", 128, [&](float x, float y, float& g, float& a) {
        const float d = std::hypot(x, y), pixel = 2.0f / 128;
        a = Edge(d, 0.96f, pixel);
        g = d > 0.78f ? 0.78f : (d > 0.68f ? 1.0f : 0.9f);
        if (std::abs(x) < 0.1f && std::abs(y) < 0.42f) g = 0.7f;  // the coin's mark
        if (x < -0.3f && y > 0.3f && d < 0.68f) g = 1.0f;         // a shine
    });
    ok = ok && Write(dir / "panel.png", 128, [&](float x, float y, float& g, float& a) {
        a = RoundBox(x, y, 0.98f, 0.98f, 0.45f, 2.0f / 128);
        g = 1.0f;
    });
    // The yard: 10 x 10 concrete slabs with seams and a speckle, each slab a little different.
    ok = ok && Write(dir / "yard.png", 512, [&](float x, float y, float& g, float&) {
        const float u = (x + 1) * 5, v = (y + 1) * 5;
        const int su = int(u), sv = int(v);
        const float slab = float((su * 7 + sv * 13) % 5) / 5.0f;
        const float speckle = float(unsigned(u * 91.0f) * 2654435761u ^ unsigned(v * 97.0f) * 40503u) / 4294967295.0f;
        g = 0.8f + 0.08f * slab + 0.06f * speckle;
        if (u - float(su) < 0.025f || v - float(sv) < 0.025f) g = 0.55f;
    });
    return ok;
}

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
    ok = ok && WriteLookSprites(dir);
    if (!ok) {
        std::fprintf(stderr, "make_sprites: cannot write to %s\n", dir.c_str());
        return 1;
    }
    std::printf("make_sprites: wrote 8 sprites to %s\n", dir.c_str());
    return 0;
}

#pragma once
// The ambience and start-up sprites of make_sprites, drawn in code (nothing downloaded):
//   water.png          soft diagonal waves, tileable (tinted blue by the water material)
//   hand.png           the tutorial pointer's hand, index finger up
//   gear.png           the settings button
//   haptics_on.png     a phone with vibration waves; haptics_off.png the same struck through
//   music_on.png       two joined notes; music_off.png the same struck through
//   sound_on.png       a loudspeaker with sound waves; sound_off.png the same struck through
//   label_shredder.png, label_cash.png   plates with the station names (billboards over stations)
//   title.png          the game's title, white with a dark rim
//   studio.png         the studio logo: a ring with a roller in it and the studio's name
// Included by make_sprites.cpp only, after stb_image_write.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace ambient_sprites {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";  // the UI's face
constexpr float kPi = 3.14159265f;

// A picture being drawn: grey and alpha per pixel, 0..1, row 0 at the top.
struct Canvas {
    int w = 0, h = 0;
    std::vector<float> grey, alpha;
    Canvas(int width, int height) : w(width), h(height), grey(size_t(w) * h, 1.0f), alpha(size_t(w) * h, 0.0f) {}
    // Paints `coverage` (0..1) of grey `g` over what is there.
    void Paint(int x, int y, float g, float coverage) {
        if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0.0f) return;
        const size_t i = size_t(y) * w + x;
        const float a = std::clamp(coverage, 0.0f, 1.0f);
        const float out = a + alpha[i] * (1 - a);
        grey[i] = out > 0 ? (g * a + grey[i] * alpha[i] * (1 - a)) / out : g;
        alpha[i] = out;
    }
    bool Save(const std::filesystem::path& path) const {
        std::vector<std::uint8_t> px(size_t(w) * h * 4);
        for (size_t i = 0; i < grey.size(); ++i) {
            px[i * 4 + 0] = px[i * 4 + 1] = px[i * 4 + 2] = std::uint8_t(std::clamp(grey[i], 0.0f, 1.0f) * 255 + 0.5f);
            px[i * 4 + 3] = std::uint8_t(std::clamp(alpha[i], 0.0f, 1.0f) * 255 + 0.5f);
        }
        return stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
    }
};

// Signed distances (negative inside), in pixels.
inline float RoundBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::abs(px - cx) - hw + r, qy = std::abs(py - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
inline float Disc(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }
inline float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Fills the shape `dist` with grey `fill` and a rim of `rim` pixels in grey `rimGrey`.
inline void Shape(Canvas& c, const std::function<float(float, float)>& dist, float fill, float rim, float rimGrey) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float d = dist(x + 0.5f, y + 0.5f);
            if (rim > 0) c.Paint(x, y, rimGrey, Cover(d - rim));
            c.Paint(x, y, fill, Cover(d));
        }
}

// Coverage of one line of text, `height` pixels tall, centred on (cx, cy).
inline std::vector<float> TextCoverage(const Canvas& c, const std::string& text, float height, float cx, float cy) {
    std::vector<float> cover(size_t(c.w) * c.h, 0.0f);
    std::ifstream in(kBoldFont, std::ios::binary);
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), 0)) return cover;
    const float scale = stbtt_ScaleForPixelHeight(&font, height);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    float width = 0;
    for (char ch : text) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, ch, &advance, &bearing);
        width += advance * scale;
    }
    float penX = cx - width / 2;
    const float baseline = cy + (ascent + descent) * scale / 2;
    for (char ch : text) {
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointHMetrics(&font, ch, &advance, &bearing);
        stbtt_GetCodepointBitmapBox(&font, ch, scale, scale, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> glyph(size_t(gw) * gh);
            stbtt_MakeCodepointBitmap(&font, glyph.data(), gw, gh, gw, scale, scale, ch);
            const int ox = int(std::lround(penX)) + x0, oy = int(std::lround(baseline)) + y0;
            for (int y = 0; y < gh; ++y)
                for (int x = 0; x < gw; ++x) {
                    const int px = ox + x, py = oy + y;
                    if (px < 0 || py < 0 || px >= c.w || py >= c.h) continue;
                    float& v = cover[size_t(py) * c.w + px];
                    v = std::max(v, glyph[size_t(y) * gw + x] / 255.0f);
                }
        }
        penX += advance * scale;
    }
    return cover;
}

// True when `cover` touches a column left of `margin` or right of w - margin.
inline bool TouchesSides(const std::vector<float>& cover, int w, int margin) {
    for (size_t i = 0; i < cover.size(); ++i) {
        const int x = int(i % size_t(w));
        if (cover[i] > 0 && (x < margin || x >= w - margin)) return true;
    }
    return false;
}

// Draws text in grey `fill`, with a rim of `rim` pixels in grey `rimGrey` (0: none).
inline void Text(Canvas& c, const std::string& text, float height, float cx, float cy, float fill, int rim = 0,
                 float rimGrey = 0.0f) {
    const std::vector<float> cover = TextCoverage(c, text, height, cx, cy);
    if (rim > 0) {
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                float best = 0;
                for (int dy = -rim; dy <= rim; ++dy)
                    for (int dx = -rim; dx <= rim; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= c.w || sy >= c.h || dx * dx + dy * dy > rim * rim) continue;
                        best = std::max(best, cover[size_t(sy) * c.w + sx]);
                    }
                c.Paint(x, y, rimGrey, best);
            }
    }
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.Paint(x, y, fill, cover[size_t(y) * c.w + x]);
}

inline bool Water(const std::filesystem::path& path) {
    Canvas c(128, 128);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // Whole periods across the tile, so the edges meet when it repeats.
            const float u = (x + 0.5f) / c.w * 2 * kPi, v = (y + 0.5f) / c.h * 2 * kPi;
            const float wave = 0.5f + 0.25f * std::sin(2 * u + v) + 0.15f * std::sin(3 * v - u) + 0.1f * std::sin(5 * u);
            c.Paint(x, y, 0.72f + 0.28f * std::pow(std::clamp(wave, 0.0f, 1.0f), 3.0f), 1.0f);
        }
    return c.Save(path);
}

inline bool Hand(const std::filesystem::path& path) {
    Canvas c(160, 200);
    const auto hand = [](float x, float y) {
        float d = RoundBox(x, y, 66, 60, 17, 52, 17);                    // index finger, up
        d = std::min(d, RoundBox(x, y, 88, 128, 50, 50, 26));            // palm and the folded fingers
        d = std::min(d, RoundBox(x, y, 36, 124, 13, 30, 13));            // thumb
        d = std::min(d, RoundBox(x, y, 92, 176, 34, 20, 8));             // wrist
        return d;
    };
    Shape(c, hand, 1.0f, 6.0f, 0.12f);
    // Knuckle lines of the folded fingers.
    Shape(c, [](float x, float y) { return std::min(RoundBox(x, y, 104, 100, 1.5f, 14, 1.5f), RoundBox(x, y, 124, 104, 1.5f, 12, 1.5f)); },
          0.45f, 0, 0);
    return c.Save(path);
}

inline bool Gear(const std::filesystem::path& path) {
    Canvas c(128, 128);
    const auto gear = [](float x, float y) {
        const float dx = x - 64, dy = y - 64, r = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx);
        const float tooth = std::cos(a * 8) > 0.3f ? 58.0f : 46.0f;  // eight teeth
        return std::max(r - tooth, 18.0f - r);                           // ring with a hole
    };
    Shape(c, gear, 1.0f, 0, 0);
    return c.Save(path);
}

inline bool Haptics(const std::filesystem::path& path, bool on) {
    Canvas c(128, 128);
    const auto phone = [](float x, float y) {
        const float outer = RoundBox(x, y, 64, 64, 22, 40, 8);
        return std::max(outer, -RoundBox(x, y, 64, 60, 15, 28, 3));  // the screen left open
    };
    const auto waves = [](float x, float y) {
        float d = 1e9f;
        for (float side : {-1.0f, 1.0f})
            for (float r : {34.0f, 48.0f}) {
                const float dx = x - 64, dy = y - 64;
                if (dx * side < 10) continue;
                const float arc = std::abs(std::hypot(dx, dy) - r) - 3.5f;
                d = std::min(d, std::max(arc, std::abs(dy) - 22.0f));
            }
        return d;
    };
    Shape(c, phone, 1.0f, 0, 0);
    Shape(c, waves, 1.0f, 0, 0);
    if (!on) {
        const auto slash = [](float x, float y) {
            const float t = ((x - 20) + (y - 20)) / 2;  // along the diagonal
            const float across = std::abs((x - 20) - (y - 20)) / std::sqrt(2.0f);
            return std::max(across - 6.0f, std::max(-t, t - 88.0f));
        };
        Shape(c, slash, 1.0f, 5.0f, 0.1f);
    }
    return c.Save(path);
}

// The settings buttons' stroke: a slash from the upper left to the lower right, dark-rimmed.
inline void StrikeThrough(Canvas& c) {
    const auto slash = [](float x, float y) {
        const float t = ((x - 20) + (y - 20)) / 2;  // along the diagonal
        const float across = std::abs((x - 20) - (y - 20)) / std::sqrt(2.0f);
        return std::max(across - 6.0f, std::max(-t, t - 88.0f));
    };
    Shape(c, slash, 1.0f, 5.0f, 0.1f);
}

inline bool Music(const std::filesystem::path& path, bool on) {
    Canvas c(128, 128);
    const auto notes = [](float x, float y) {
        float d = std::min(Disc(x, y, 44, 92, 14), Disc(x, y, 88, 82, 14));  // the heads
        d = std::min(d, RoundBox(x, y, 54, 60, 4, 32, 2));                     // the stems
        d = std::min(d, RoundBox(x, y, 98, 50, 4, 32, 2));
        const float beamY = 30 - (x - 54) * 10.0f / 44.0f;                     // the beam, rising
        return std::min(d, std::max(std::abs(y - beamY) - 8.0f, std::abs(x - 76) - 26.0f));
    };
    Shape(c, notes, 1.0f, 0, 0);
    if (!on) StrikeThrough(c);
    return c.Save(path);
}

inline bool Speaker(const std::filesystem::path& path, bool on) {
    Canvas c(128, 128);
    const auto speaker = [](float x, float y) {
        const float box = RoundBox(x, y, 30, 64, 12, 16, 3);
        const float cone = std::max(std::max(34 - x, x - 66), std::abs(y - 64) - (16 + (x - 34) * 0.9f));
        return std::min(box, cone);
    };
    const auto waves = [](float x, float y) {
        float d = 1e9f;
        for (float r : {22.0f, 38.0f}) {
            const float dx = x - 62, dy = y - 64;
            if (dx < 6) continue;
            d = std::min(d, std::max(std::abs(std::hypot(dx, dy) - r) - 4.0f, std::abs(dy) - r * 0.8f));
        }
        return d;
    };
    Shape(c, speaker, 1.0f, 0, 0);
    Shape(c, waves, 1.0f, 0, 0);
    if (!on) StrikeThrough(c);
    return c.Save(path);
}

// An opaque plate with a name on it: the 3D renderer draws no transparency.
inline bool Label(const std::filesystem::path& path, const std::string& text) {
    Canvas c(256, 96);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const bool border = x < 6 || y < 6 || x >= c.w - 6 || y >= c.h - 6;
            c.Paint(x, y, border ? 0.25f : 1.0f, 1.0f);
        }
    // The largest size up to 58 pixels at which the name fits inside the border.
    float height = 58;
    while (height > 12 && TouchesSides(TextCoverage(c, text, height, 128, 48), c.w, 14)) height -= 2;
    Text(c, text, height, 128, 48, 0.1f);
    return c.Save(path);
}

inline bool Title(const std::filesystem::path& path) {
    Canvas c(900, 240);
    Text(c, "SCRAPER", 190, 450, 120, 1.0f, 10, 0.15f);
    return c.Save(path);
}

inline bool Studio(const std::filesystem::path& path) {
    Canvas c(600, 360);
    // The emblem: a ring with a roller drum across it.
    Shape(c, [](float x, float y) { return std::abs(Disc(x, y, 300, 120, 90)) - 9; }, 1.0f, 0, 0);
    Shape(c, [](float x, float y) { return RoundBox(x, y, 300, 120, 62, 26, 26); }, 1.0f, 0, 0);
    Shape(c, [](float x, float y) { return RoundBox(x, y, 300, 160, 3, 20, 3); }, 1.0f, 0, 0);
    Text(c, "BRINDLE GAMES", 64, 300, 290, 1.0f);
    return c.Save(path);
}

// Writes every sprite above into `dir`; the number written, or -1 when one failed.
inline int WriteAll(const std::filesystem::path& dir) {
    bool ok = Water(dir / "water.png") && Hand(dir / "hand.png") && Gear(dir / "gear.png") &&
              Haptics(dir / "haptics_on.png", true) && Haptics(dir / "haptics_off.png", false) &&
              Music(dir / "music_on.png", true) && Music(dir / "music_off.png", false) &&
              Speaker(dir / "sound_on.png", true) && Speaker(dir / "sound_off.png", false) &&
              Label(dir / "label_shredder.png", "SHREDDER") && Label(dir / "label_cash.png", "CASH") &&
              Title(dir / "title.png") && Studio(dir / "studio.png");
    return ok ? 13 : -1;
}

}  // namespace ambient_sprites

inline int WriteAmbientSprites(const std::filesystem::path& dir) { return ambient_sprites::WriteAll(dir); }

// Writes the UI and texture sprites drawn in code as PNG files:
//   circle.png  a filled white disc (the joystick knob, icons)
//   ring.png    a white ring (the joystick's ring)
//   belt.png    grey stripes across (the shredder's belt; its offset scrolls)
//   power.png, speed.png, capacity.png   the upgrade stations' icons: a lightning bolt, two
//               chevrons, a pile of three slabs
//   ad.png      a play triangle in a ring (the rewarded-ad button)
//   the bonus offers' sprites (see WriteBonusSprites): rounded.png (button and panel backs),
//   coin.png (the one money symbol), ad_badge.png, bonus_speed.png, bonus_send.png and the confirmation panel's
//   pictures speed_details.png and send_details.png (a symbol over two lines of text)
//   and the ambience and start-up pictures of AmbientSprites.h (water, hand, gear, haptics
//   icons, station labels, title, studio logo)
//   stripes.png grey bands along a drum's turn (the roller and the shredder's rolls)
//   bill.png    a banknote's print: border, portrait disc, corner marks (tinted green)
//   panel.png   a rounded panel (the HUD's backs, the level-complete banner)
//   yard.png    concrete slabs (the level's ground)
//   grass.png   mottled grass that tiles (the fields round the yard)
// Usage: make_sprites [OUTPUT_DIR]   (default: the source tree's assets/sprites)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "PngWrite.h"

#include "AmbientSprites.h"

namespace {

constexpr float kPi = 3.14159265f;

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

// The sprites of the game's finished look: drum stripes, bill print, rounded panel, ground.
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
    // Grass: soft patches of lighter and darker green with a fine speckle of blades, tiling
    // (every wave has whole periods across the picture); repeated over the fields round the yard.
    ok = ok && Write(dir / "grass.png", 128, [&](float x, float y, float& g, float&) {
        const float u = (x + 1) * kPi, v = (y + 1) * kPi;  // 0..2 pi across
        const float patches = 0.5f * std::sin(2 * u + 1.3f) * std::sin(3 * v) + 0.3f * std::sin(5 * u + 3 * v + 0.7f);
        const unsigned cell = unsigned((x + 1) * 64) * 73856093u ^ unsigned((y + 1) * 64) * 19349663u;
        const float blade = float(cell % 1000u) / 1000.0f;
        g = 0.84f + 0.09f * patches + (blade > 0.85f ? 0.1f : blade < 0.1f ? -0.08f : 0.0f);
    });
    return ok;
}


// --- the bonus offers' sprites ---

constexpr const char* kBoldFont = ambient_sprites::kBoldFont;

// A grey-and-alpha picture of any size, drawn shape by shape.
struct Picture {
    int w, h;
    std::vector<float> grey, alpha;
    Picture(int width, int height) : w(width), h(height), grey(size_t(w) * h, 1.0f), alpha(size_t(w) * h, 0.0f) {}
    // Lays `g` over the pixel with coverage `a`.
    void Blend(int x, int y, float g, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f) return;
        const size_t i = size_t(y) * w + x;
        const float out = a + alpha[i] * (1.0f - a);
        grey[i] = out > 0.0f ? (g * a + grey[i] * alpha[i] * (1.0f - a)) / out : g;
        alpha[i] = out;
    }
    // `coverage(u, v)` in 0..1 over the square box of side `side` centred at (cx, cy), with u and v
    // in -1..1 across it (v down).
    void Shape(float cx, float cy, float side, float g, const std::function<float(float, float, float)>& coverage) {
        const float pixel = 2.0f / side;
        for (int y = int(cy - side / 2); y < int(cy + side / 2) + 1; ++y)
            for (int x = int(cx - side / 2); x < int(cx + side / 2) + 1; ++x)
                Blend(x, y, g, coverage((x + 0.5f - cx) / side * 2, (y + 0.5f - cy) / side * 2, pixel));
    }
    bool Save(const std::filesystem::path& path) const {
        std::vector<std::uint8_t> px(size_t(w) * h * 4);
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = std::uint8_t(std::clamp(grey[i], 0.0f, 1.0f) * 255);
            px[i * 4 + 3] = std::uint8_t(std::clamp(alpha[i], 0.0f, 1.0f) * 255);
        }
        return stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
    }
};

// Signed distance-ish coverage helpers (about one pixel soft).
float Inside(float d, float pixel) { return std::clamp(-d / pixel + 0.5f, 0.0f, 1.0f); }
float RoundedBox(float u, float v, float half, float radius, float pixel) {
    const float qx = std::max(std::abs(u) - (half - radius), 0.0f), qy = std::max(std::abs(v) - (half - radius), 0.0f);
    return Inside(std::hypot(qx, qy) - radius, pixel);
}
// Two chevrons pointing right: "faster".
float Chevrons(float u, float v, float pixel) {
    float c = 0;
    for (float o : {0.0f, 0.55f}) {
        const float d = (u - o) + 0.9f * std::abs(v);  // 0 on the chevron's leading edge
        const float band = std::max(d - 0.15f, -0.22f - d);
        c = std::max(c, Inside(std::max(band, std::abs(v) - 0.55f), pixel));
    }
    return c;
}
// An arrow down into a tray: "the load goes to the shredder".
float ArrowIntoTray(float u, float v, float pixel) {
    const float shaft = std::max(std::abs(u) - 0.12f, std::max(-0.7f - v, v - 0.05f));
    const float head = std::max(std::abs(u) - (0.4f - v) * 0.9f, std::max(-0.05f - v, v - 0.4f));
    const float floor = std::max(std::abs(u) - 0.62f, std::max(0.55f - v, v - 0.7f));
    const float sides = std::max(std::abs(std::abs(u) - 0.56f) - 0.06f, std::max(0.2f - v, v - 0.7f));
    return Inside(std::min(std::min(shaft, head), std::min(floor, sides)), pixel);
}

class TextPainter {
public:
    bool Load(const char* path) {
        std::ifstream in(path, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !data_.empty() && stbtt_InitFont(&font_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
    }
    // Writes `text` centred on x = cx with its baseline at `baseline`, `height` pixels tall or
    // smaller, so that it fits `maxWidth`.
    void Draw(Picture& p, const std::string& text, float cx, float baseline, float height, float g, float maxWidth) {
        float scale = stbtt_ScaleForPixelHeight(&font_, height);
        float width = 0;
        for (char c : text) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font_, c, &advance, &bearing);
            width += advance * scale;
        }
        if (width > maxWidth) {
            scale *= maxWidth / width;
            width = maxWidth;
        }
        float x = cx - width / 2;
        for (char c : text) {
            int advance = 0, bearing = 0, gw = 0, gh = 0, ox = 0, oy = 0;
            stbtt_GetCodepointHMetrics(&font_, c, &advance, &bearing);
            unsigned char* bitmap = stbtt_GetCodepointBitmap(&font_, scale, scale, c, &gw, &gh, &ox, &oy);
            for (int y = 0; y < gh; ++y)
                for (int xx = 0; xx < gw; ++xx)
                    p.Blend(int(x) + ox + xx, int(baseline) + oy + y, g, bitmap[y * gw + xx] / 255.0f);
            stbtt_FreeBitmap(bitmap, nullptr);
            x += advance * scale;
        }
    }

private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo font_{};
};

// A confirmation picture: the bonus's symbol in a tinted disc over a title and a line.
bool WriteDetails(const std::filesystem::path& path, TextPainter& text,
                  const std::function<float(float, float, float)>& symbol, const std::string& title,
                  const std::string& line) {
    Picture p(640, 480);
    p.Shape(320, 150, 250, 0.88f, [](float u, float v, float px) { return Inside(std::hypot(u, v) - 0.98f, px); });
    p.Shape(320, 150, 170, 0.15f, symbol);
    text.Draw(p, title, 320, 358, 54, 0.12f, 600);
    text.Draw(p, line, 320, 425, 36, 0.4f, 600);
    return p.Save(path);
}

// The game's one money symbol (the HUD's counter, the shop's prices, the bonus coin, the
// puzzle's reward): a coin with a darker rim, a raised face with a ring, an embossed "$" and
// a shine at the upper left; grey, tinted gold where it is shown.
void DrawCoin(Picture& coin, TextPainter& text) {
    const float c = float(coin.w) / 2, side = float(coin.w);
    coin.Shape(c, c, side, 0.72f, [](float u, float v, float px) { return Inside(std::hypot(u, v) - 0.97f, px); });
    coin.Shape(c, c, side, 1.0f, [](float u, float v, float px) { return Inside(std::hypot(u, v) - 0.8f, px); });
    coin.Shape(c, c, side, 0.82f, [](float u, float v, float px) { return Inside(std::abs(std::hypot(u, v) - 0.68f) - 0.035f, px); });
    text.Draw(coin, "$", c + 1, c + side * 0.25f, side * 0.62f, 0.6f, side);
    coin.Shape(c, c, side, 1.0f, [](float u, float v, float px) {  // the shine, along the rim's upper left
        const float d = std::hypot(u, v);
        return u < -0.1f && v < -0.1f ? Inside(std::abs(d - 0.87f) - 0.035f, px) * 0.8f : 0.0f;
    });
}

bool WriteBonusSprites(const std::filesystem::path& dir) {
    const int size = 128;
    Picture rounded(size, size), coin(size, size), badge(size, size), speed(size, size), send(size, size);
    const float c = size / 2.0f;
    rounded.Shape(c, c, size, 1.0f, [](float u, float v, float px) { return RoundedBox(u, v, 0.98f, 0.3f, px); });
    badge.Shape(c, c, size, 1.0f, [](float u, float v, float px) { return Inside(std::hypot(u, v) - 0.97f, px); });
    badge.Shape(c, c, size, 0.2f, [](float u, float v, float px) {  // a play triangle
        return Inside(std::max(-0.35f - u, std::abs(v) * 1.15f + u - 0.45f), px);
    });
    for (Picture* p : {&speed, &send})
        p->Shape(c, c, size, 1.0f, [](float u, float v, float px) { return RoundedBox(u, v, 0.98f, 0.3f, px); });
    speed.Shape(c, c - 4, size * 0.7f, 0.15f, Chevrons);
    send.Shape(c, c - 4, size * 0.7f, 0.15f, ArrowIntoTray);
    TextPainter text;
    if (!text.Load(kBoldFont)) {
        std::fprintf(stderr, "make_sprites: cannot read the font %s (install fonts-comfortaa)\n", kBoldFont);
        return false;
    }
    DrawCoin(coin, text);
    return rounded.Save(dir / "rounded.png") && coin.Save(dir / "coin.png") && badge.Save(dir / "ad_badge.png") &&
           speed.Save(dir / "bonus_speed.png") && send.Save(dir / "bonus_send.png") &&
           WriteDetails(dir / "speed_details.png", text, Chevrons, "FASTER VEHICLE", "1.7 times the speed for 60 s") &&
           WriteDetails(dir / "send_details.png", text, ArrowIntoTray, "SHRED FROM ANYWHERE",
                        "the load flies to the shredder for 60 s");
}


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
    ok = ok && WriteBonusSprites(dir);
    ok = ok && WriteLookSprites(dir);
    const int ambient = ok ? WriteAmbientSprites(dir) : 0;
    if (!ok || ambient < 0) {
        std::fprintf(stderr, "make_sprites: cannot write to %s\n", dir.c_str());
        return 1;
    }
    std::printf("make_sprites: wrote %d sprites to %s\n", 19 + ambient, dir.c_str());
    return 0;
}

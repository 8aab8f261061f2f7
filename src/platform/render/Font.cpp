#include "platform/render/Font.h"

#include <filesystem>
#include <fstream>

// A private copy of stb_truetype for this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace platform {

struct Font::Glyphs {
    stbtt_bakedchar chars[kCharCount];
};

std::vector<std::uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + extra >= text.size()) {
            out.push_back('?');
            i += 1;
            continue;
        }
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : '?');
        i += ok ? extra + 1 : 1;
    }
    return out;
}

namespace {

// The whole file in one read.
std::vector<unsigned char> ReadFile(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::vector<unsigned char> data(size > 0 ? static_cast<size_t>(size) : 0);
    if (!data.empty() && !in.read(reinterpret_cast<char*>(data.data()), size)) data.clear();
    return data;
}

}  // namespace

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const bool isDefault = path == kDefaultPath;
        throw FontError("font file " + path + " is missing" +
                        (isDefault ? " (install the Debian package " + std::string(kDefaultPackage) + ")" : std::string()));
    }
    const std::vector<unsigned char> data = ReadFile(in);
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        throw FontError("font file " + path + " is not a TrueType font");
    std::unique_ptr<Font> font(new Font());
    font->glyphs_ = std::make_unique<Glyphs>();
    // The smallest atlas the glyphs fit: every pixel of it is uploaded and kept by the GPU.
    // The bake clears the pixels itself.
    for (;; font->atlasHeight_ *= 2) {
        font->atlas_.resize(size_t(font->atlasWidth_) * size_t(font->atlasHeight_));
        const int rows = stbtt_BakeFontBitmap(data.data(), 0, kBakeSize, font->atlas_.data(), font->atlasWidth_,
                                              font->atlasHeight_, kFirstChar, kCharCount, font->glyphs_->chars);
        if (rows > 0) break;
        if (font->atlasHeight_ >= kMaxAtlasHeight) throw FontError("font file " + path + ": glyphs do not fit the atlas");
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakeSize);
    font->ascent_ = float(ascent) * scale;
    font->descent_ = float(descent) * scale;
    font->lineGap_ = float(gap) * scale;
    return font;
}

Font::~Font() = default;

int Font::GlyphIndex(std::uint32_t codePoint) const {
    if (codePoint < std::uint32_t(kFirstChar) || codePoint >= std::uint32_t(kFirstChar + kCharCount) ||
        (codePoint >= 127 && codePoint < 160))
        codePoint = '?';
    return static_cast<int>(codePoint) - kFirstChar;
}

float Font::LineWidth(std::string_view text, float size) const {
    float width = 0.0f;
    for (std::uint32_t cp : DecodeUtf8(text)) width += glyphs_->chars[GlyphIndex(cp)].xadvance;
    return width * size / kBakeSize;
}

float Font::LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / kBakeSize; }

float Font::Ascent(float size) const { return ascent_ * size / kBakeSize; }

void Font::AppendLine(std::string_view text, float size, glm::vec2 origin, glm::vec4 color,
                      std::vector<UiQuad>& out) const {
    const float s = size / kBakeSize;
    float x = 0.0f, y = 0.0f;  // at bake size, y downwards as stb lays it out
    for (std::uint32_t cp : DecodeUtf8(text)) {
        stbtt_aligned_quad q;
        stbtt_GetBakedQuad(glyphs_->chars, atlasWidth_, atlasHeight_, GlyphIndex(cp), &x, &y, &q, 1);
        if (q.x1 <= q.x0 || q.y1 <= q.y0) continue;  // a space
        UiQuad quad;
        quad.min = origin + glm::vec2(q.x0 * s, -q.y1 * s);
        quad.max = origin + glm::vec2(q.x1 * s, -q.y0 * s);
        quad.uvMin = {q.s0, q.t1};
        quad.uvMax = {q.s1, q.t0};
        quad.color = color;
        out.push_back(quad);
    }
}

}  // namespace platform

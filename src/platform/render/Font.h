#pragma once
// Font: a TrueType font rasterised once into a glyph atlas (one byte of coverage a pixel,
// 1024 wide and only as tall as its glyphs need: a power of two from 256 up), and the layout
// of text lines in it. Text is UTF-8; the atlas holds printable ASCII and
// Latin-1, other characters show as '?'. Sizes are pixel heights (the font's em square).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"

namespace platform {

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Font {
public:
    // The game's rounded display face: Comfortaa Bold, from Debian's fonts-comfortaa (SIL Open
    // Font License 1.1).
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    static constexpr const char* kDefaultPackage = "fonts-comfortaa";

    // Reads and rasterises the font at `path`; throws FontError with one line naming the file
    // (and the package to install for the default font).
    static std::unique_ptr<Font> Load(const std::string& path = kDefaultPath);
    ~Font();

    // Width of one line of `text` at `size`, pixels (the advance of its characters).
    float LineWidth(std::string_view text, float size) const;
    // Distance from one baseline to the next at `size`.
    float LineHeight(float size) const;
    // Height above the baseline of the tallest letters at `size`.
    float Ascent(float size) const;
    // Appends one quad a visible character for the line whose baseline starts at `origin`
    // (screen pixels, y up); the quads' uvs point into the atlas.
    void AppendLine(std::string_view text, float size, glm::vec2 origin, glm::vec4 color,
                    std::vector<UiQuad>& out) const;

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }

private:
    Font() = default;
    struct Glyphs;
    // The atlas slot of a code point (unknown ones map to '?').
    int GlyphIndex(std::uint32_t codePoint) const;

    static constexpr float kBakeSize = 48.0f;
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 224;  // 32..255
    static constexpr int kAtlasWidth = 1024;
    static constexpr int kMaxAtlasHeight = 4096;
    int atlasWidth_ = kAtlasWidth;
    int atlasHeight_ = 256;
    std::vector<std::uint8_t> atlas_;
    std::unique_ptr<Glyphs> glyphs_;
    float ascent_ = 0.0f;   // at kBakeSize
    float descent_ = 0.0f;  // negative, at kBakeSize
    float lineGap_ = 0.0f;
};

// Splits UTF-8 text into code points (a bad byte reads as '?').
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);

}  // namespace platform

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/Font.h"
#include "platform/render/ShaderSource.h"
#include "platform/render/UiBatcher.h"
#include "platform/ui/Text.h"

namespace {

const platform::Font& UiFont() {
    static std::unique_ptr<platform::Font> font = platform::Font::Load();
    return *font;
}

TEST(FontTest, LineWidthsAddUpAndScaleWithSize) {
    const platform::Font& f = UiFont();
    EXPECT_EQ(f.LineWidth("", 40), 0.0f);
    EXPECT_GT(f.LineWidth("W", 40), f.LineWidth("i", 40));
    EXPECT_NEAR(f.LineWidth("LEVEL 12", 40), f.LineWidth("LEVEL ", 40) + f.LineWidth("12", 40), 1e-3f);
    EXPECT_NEAR(f.LineWidth("12,345", 80), 2.0f * f.LineWidth("12,345", 40), 1e-3f);
    EXPECT_EQ(f.LineWidth("\xE2\x82\xAC", 40), f.LineWidth("?", 40)) << "a character outside the atlas shows as '?'";
    EXPECT_EQ(f.LineWidth("\xE9", 40), f.LineWidth("?", 40)) << "a broken UTF-8 byte too";
    EXPECT_NE(f.LineWidth("\xC3\xA9", 40), 0.0f);  // é is in the atlas
}

TEST(FontTest, GlyphQuadsSitOnTheBaseline) {
    std::vector<platform::UiQuad> quads;
    UiFont().AppendLine("A b", 50, {100, 200}, {1, 1, 1, 1}, quads);
    ASSERT_EQ(quads.size(), 2u) << "the space draws nothing";
    EXPECT_NEAR(quads[0].min.y, 200.0f, 1.5f);
    EXPECT_GT(quads[0].max.y, 230.0f);
    EXPECT_GE(quads[0].min.x, 99.0f);
    EXPECT_GT(quads[1].min.x, quads[0].max.x);
}

// The atlas is only as tall as its glyphs: every character's quad maps into it, the last
// row of glyphs included.
TEST(FontTest, AtlasFitsEveryGlyphAndNoMore) {
    const platform::Font& f = UiFont();
    EXPECT_EQ(f.atlasWidth(), 1024);
    EXPECT_LT(f.atlasHeight(), f.atlasWidth());
    EXPECT_EQ(f.atlasHeight() & (f.atlasHeight() - 1), 0) << "a power of two";
    EXPECT_EQ(f.atlas().size(), size_t(f.atlasWidth()) * size_t(f.atlasHeight()));
    std::string all;
    for (int c = 33; c < 127; ++c) all += char(c);
    all += "\xC3\xA9\xC3\xBF";  // é, ÿ: the last glyph baked
    std::vector<platform::UiQuad> quads;
    f.AppendLine(all, 48, {0, 0}, {1, 1, 1, 1}, quads);
    ASSERT_EQ(quads.size(), 96u);
    float lowest = 0;
    for (const platform::UiQuad& q : quads) {
        EXPECT_GE(q.uvMax.y, 0.0f);
        EXPECT_LE(q.uvMin.y, 1.0f);
        lowest = std::max(lowest, q.uvMin.y);
    }
    EXPECT_GT(lowest, 0.5f) << "the glyphs fill more than half of the atlas's height";
}

TEST(FontTest, MissingFontFileIsOneClearLine) {
    try {
        platform::Font::Load("/nonexistent/Font.ttf");
        FAIL();
    } catch (const platform::FontError& e) {
        EXPECT_STREQ(e.what(), "font file /nonexistent/Font.ttf is missing");
    }
}

TEST(TextLayoutTest, AlignmentPlacesEachLineInTheRectangle) {
    const platform::Font& f = UiFont();
    const glm::vec2 lo(100, 100), hi(500, 300);
    const float size = 40;
    const struct {
        platform::TextAlignment alignment;
        float expectedX;  // of the first line
    } cases[] = {
        {platform::TextAlignment::MiddleLeft, 100},
        {platform::TextAlignment::MiddleCenter, 300 - f.LineWidth("Money", size) / 2},
        {platform::TextAlignment::UpperRight, 500 - f.LineWidth("Money", size)},
    };
    for (const auto& c : cases) {
        platform::Text text;
        text.text = "Money\n12";
        text.alignment = c.alignment;
        const auto lines = platform::LayoutText(f, text, lo, hi, size);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NEAR(lines[0].origin.x, c.expectedX, 1e-3f);
        EXPECT_NEAR(lines[0].origin.y - lines[1].origin.y, f.LineHeight(size), 1e-3f);
        EXPECT_EQ(lines[1].text, "12");
    }
    platform::Text upper;
    upper.text = "x";
    upper.alignment = platform::TextAlignment::UpperLeft;
    EXPECT_NEAR(platform::LayoutText(f, upper, lo, hi, size)[0].origin.y, 300 - f.Ascent(size), 1e-3f);
}

TEST(ShaderSourceTest, OnlyThePrefixDiffersBetweenDesktopAndEs) {
    const std::string desktop = platform::ShaderSource(platform::kMeshFragmentShader, platform::GlslTarget::Desktop330, true);
    const std::string es = platform::ShaderSource(platform::kMeshFragmentShader, platform::GlslTarget::Es300, true);
    EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n", 0), 0u);
    EXPECT_EQ(desktop.substr(desktop.find('\n') + 1), std::string(platform::kMeshFragmentShader));
}

}  // namespace

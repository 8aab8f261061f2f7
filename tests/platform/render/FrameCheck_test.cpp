/*
 * Feeds small made-up frames to FlatBands and checks which bands of 8 rows it reports as one plain
 * colour. Frame paints noise with an optional plain strip, and the expected lists hold the first
 * row of each reported band. Stray pixels and buffers too small for the stated size are tried as
 * well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/FrameCheck.h"

using platform::FlatBands;

namespace {

constexpr int kWidth = 36, kHeight = 80;

// A frame of noisy texture, with rows [flatFrom, flatTo) one plain colour.
std::vector<std::uint8_t> Frame(int flatFrom, int flatTo) {
    std::vector<std::uint8_t> rgba(size_t(kWidth) * kHeight * 4, 255);
    unsigned seed = 5;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const bool flat = y >= flatFrom && y < flatTo;
            // Noise runs from 60 to 139, so the plain 90 lies inside its range and brightness
            // alone cannot tell strip from texture.
            const std::uint8_t v = flat ? 90 : static_cast<std::uint8_t>(60 + (seed >> 16) % 80);
            const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
            rgba[i] = v;
            rgba[i + 1] = static_cast<std::uint8_t>(v + 20);
            rgba[i + 2] = v;
        }
    return rgba;
}

TEST(FlatBandsTest, FindsOnlyBandsThatAreOneColour) {
    struct Case {
        const char* what;
        int flatFrom, flatTo;
        // A band has to fit inside the strip: rows 40 to 55 give starts 40 to 48, as 48 + 8 = 56.
        std::vector<int> bands;  // first rows, bottom up, bands of 8 rows every 2
    };
    const Case cases[] = {
        {"all textured", 0, 0, {}},
        {"a plain strip at the bottom, a tenth high", 0, 8, {0}},
        {"a plain strip too thin to fill a band", 30, 36, {}},
        {"a plain fifth in the middle", 40, 56, {40, 42, 44, 46, 48}},
        {"a plain screen", 0, kHeight, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38,
                                        40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68, 70, 72}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FlatBands(Frame(c.flatFrom, c.flatTo), kWidth, kHeight), c.bands);
    }
}

TEST(FlatBandsTest, AFewStrayPixelsDoNotMakeAPlainBandTextured) {
    std::vector<std::uint8_t> rgba = Frame(0, 8);
    rgba[4 * 3] = 250;  // one odd pixel in the bottom row
    EXPECT_EQ(FlatBands(rgba, kWidth, kHeight), std::vector<int>{0});
}

TEST(FlatBandsTest, ATooSmallBufferGivesNothing) {
    // 16 bytes are 4 pixels, where this size needs 36 * 80 * 4 = 11520 bytes.
    EXPECT_TRUE(FlatBands(std::vector<std::uint8_t>(16), kWidth, kHeight).empty());
    EXPECT_TRUE(FlatBands({}, 0, 0).empty());
}

}  // namespace

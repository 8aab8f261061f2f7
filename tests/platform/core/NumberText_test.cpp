// The number texts of the browser build (strtod and printf) and of the desktop (plain decimals
// read exactly, the rest by from_chars; to_chars) against the standard library's from_chars and
// to_chars: the two builds read input scripts and settings alike and dump the store byte for
// byte alike.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/NumberText.h"

namespace platform {
namespace {

TEST(NumberTextTest, BothFormsReadTheSameTexts) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"0", true, 0.0},       {"1.5", true, 1.5},   {"-0.25", true, -0.25}, {"1e3", true, 1000.0},
        {"540", true, 540.0},   {".5", true, 0.5},    {"1.", true, 1.0},      {"0.1", true, 0.1},
        {"", false, 0},         {"+1", false, 0},     {" 1", false, 0},       {"1 ", false, 0},
        {"0x10", false, 0},     {"-0x1p3", false, 0}, {"abc", false, 0},      {"1.5s", false, 0},
        {"-", false, 0},        {"1e", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        double desktop = -7.0, web = -7.0;
        EXPECT_EQ(ParseDouble(c.text, desktop), c.ok);
        EXPECT_EQ(detail::ParseDoubleByStrtod(c.text, web), c.ok);
        if (c.ok) {
            EXPECT_EQ(desktop, c.value);
            EXPECT_EQ(web, c.value);
        }
    }
}

// Decimals as scene files and scripts write them, and at the edges of the exact reading
// (2^53 in the digits, ten to the 22 either way, more digits than a double holds): every form
// reads to the same double as from_chars.
TEST(NumberTextTest, BothFormsReadRandomDecimalsAlike) {
    std::vector<std::string> texts = {"9007199254740992",  "9007199254740993", "9007199254740991.5", "1e22",
                                      "1e23",              "1e-22",            "1e-23",              "4.35e-20",
                                      "123456789012345678901234567890", "0.1e-21", "-0",           "00012.50",
                                      "1E+5",              "2.5E-3",           "17976931348623157e292"};
    std::mt19937_64 random(28);
    for (int i = 0; i < 50000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        text += std::to_string(random() % 100000000000ULL >> (random() % 40));
        if (random() % 3 != 0) {
            const std::string frac = std::to_string(random());
            text += "." + frac.substr(0, 1 + random() % frac.size());
        }
        if (random() % 4 == 0) text += "e" + std::to_string(int(random() % 70) - 35);
        texts.push_back(text);
    }
    int mismatches = 0;
    for (const std::string& text : texts) {
        // The standard library's reading itself: both forms read plain decimals without it.
        double reference = 0, desktop = 0, web = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), reference);
        const bool referenceOk = ec == std::errc() && end == text.data() + text.size();
        const bool desktopOk = ParseDouble(text, desktop), webOk = detail::ParseDoubleByStrtod(text, web);
        for (const auto& [form, ok, value] : {std::tuple{"the desktop's form", desktopOk, desktop},
                                              std::tuple{"the browser's form", webOk, web}})
            if ((ok != referenceOk || std::memcmp(&value, &reference, sizeof value) != 0) && ++mismatches <= 5)
                ADD_FAILURE() << "'" << text << "': from_chars gives " << reference << ", " << form << " " << value;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(NumberTextTest, BothFormsReadInfinityAndNan) {
    for (const char* text : {"inf", "-inf", "nan"}) {
        SCOPED_TRACE(text);
        double desktop = 0, web = 0;
        ASSERT_TRUE(ParseDouble(text, desktop));
        ASSERT_TRUE(detail::ParseDoubleByStrtod(text, web));
        EXPECT_EQ(std::isnan(desktop), std::isnan(web));
        if (!std::isnan(desktop)) {
            EXPECT_EQ(desktop, web);
        }
    }
}

// Random floats of every magnitude, and the hard cases: the printf form equals to_chars'.
TEST(NumberTextTest, ShortestFloatIsTheSameByPrintfAsByToChars) {
    std::mt19937 random(20);
    std::vector<float> floats = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 5.2f, 100.0f, 1e-45f, 1.17549435e-38f,
                                 std::numeric_limits<float>::max(), 16777216.0f, 9.5367432e-07f, 2.5f};
    for (int i = 0; i < 100000; ++i) {
        const std::uint32_t bits = random();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) floats.push_back(f);
    }
    for (int i = 0; i < 20000; ++i) floats.push_back(float(i) / 100.0f);
    int mismatches = 0;
    for (float f : floats) {
        const double desktop = ShortestFloat(f), web = detail::ShortestFloatByPrintf(f);
        if (std::memcmp(&desktop, &web, sizeof desktop) != 0 && ++mismatches <= 5)
            ADD_FAILURE() << "float " << f << ": to_chars gives " << desktop << ", printf " << web;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ShortestFloat(0.1f), 0.1);
    EXPECT_TRUE(std::isnan(detail::ShortestFloatByPrintf(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
}  // namespace platform

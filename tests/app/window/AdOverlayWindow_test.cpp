// The ad overlay drawn by the real renderer under Xvfb (skipped where xvfb-run or the window
// build is missing): the full-screen ad covers the level in its format's colour, the close
// button is there once the watch time has passed, and in play the game's ad layer brings up an
// interstitial after the grace time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "GameTestWorld.h"

using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

const fs::path kShot = fs::path(SCRAPER_BINARY_DIR) / "tests" / "ad_overlay_shot";

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // The pixel at a fraction of the width and height, measured from the top left.
    glm::ivec3 At(float fx, float fy) const {
        const int x = int(fx * float(width)), y = int(fy * float(height));
        const unsigned char* p = &rgb[size_t(y * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

Png Shoot(const std::string& kind, double seconds, const TempDir& tmp) {
    const fs::path out = tmp.path() / (kind + ".png");
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1080x1920x24' '" + kShot.string() +
                            "' " + kind + " '" + out.string() + "' " + std::to_string(seconds) + " >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(out.string().c_str(), &png.width, &png.height, &channels, 3);
    if (!data) return png;
    png.rgb.assign(data, data + size_t(png.width) * size_t(png.height) * 3);
    stbi_image_free(data);
    return png;
}

TEST(AdOverlayWindowTest, FullScreenAdsAndTheBannerAreDrawnOverTheLevel) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    if (!fs::exists(kShot)) GTEST_SKIP() << "built without the window";
    TempDir tmp;

    const Png inter = Shoot("interstitial", 2.0, tmp);  // counting down: no close button yet
    ASSERT_GT(inter.width, 0);
    const glm::ivec3 orange = inter.At(0.5f, 0.3f);
    EXPECT_GT(orange.x, 200);
    EXPECT_LT(orange.z, 80);
    EXPECT_LT(inter.At(0.85f, 0.055f).x, 60);  // where the close button will be: still the dark panel

    const Png rewarded = Shoot("rewarded", 5.5, tmp);  // past the watch time
    ASSERT_GT(rewarded.width, 0);
    const glm::ivec3 green = rewarded.At(0.5f, 0.3f);
    EXPECT_GT(green.y, 150);
    EXPECT_LT(green.x, 100);
    EXPECT_GT(rewarded.At(0.75f, 0.03f).x, 200);  // the light close button, above its word

    const Png play = Shoot("play", 1.0, tmp);  // the game's own ad layer asks for it after the grace time
    ASSERT_GT(play.width, 0);
    EXPECT_EQ(play.At(0.5f, 0.3f), orange);

    const Png banner = Shoot("banner", 1.0, tmp);
    ASSERT_GT(banner.width, 0);
    EXPECT_EQ(banner.At(0.1f, 0.97f), glm::ivec3(0, 0, 0));  // the black strip along the bottom
    EXPECT_NE(banner.At(0.1f, 0.5f), glm::ivec3(0, 0, 0));   // the level above it
}

}  // namespace

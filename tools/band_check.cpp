// band_check: fails when a screenshot has a band a tenth of its height high that is one flat
// colour (untextured ground, an empty stretch of the screen). scripts/screenshots runs it on
// every level's play view.
//   band_check SHOT.png...
// Prints one line per flat band found ("FILE: flat band at 12% .. 22% of the height") and exits
// 1 if there was any, 2 if a file cannot be read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/render/FrameCheck.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: band_check SHOT.png...\n");
        return 2;
    }
    int status = 0;
    for (int a = 1; a < argc; ++a) {
        int w = 0, h = 0, n = 0;
        unsigned char* data = stbi_load(argv[a], &w, &h, &n, 4);
        if (!data) {
            std::fprintf(stderr, "band_check: %s: cannot read the PNG\n", argv[a]);
            return 2;
        }
        // PNG rows run top down; the check counts from the bottom.
        std::vector<std::uint8_t> rgba(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            std::copy(data + size_t(h - 1 - y) * size_t(w) * 4, data + size_t(h - y) * size_t(w) * 4,
                      rgba.begin() + std::ptrdiff_t(size_t(y) * size_t(w) * 4));
        stbi_image_free(data);
        const platform::FlatBandRules rules;
        for (int first : platform::FlatBands(rgba, w, h, rules)) {
            const int bottom = 100 * first / h;
            std::printf("%s: flat band at %d%% .. %d%% of the height (from the bottom)\n", argv[a], bottom,
                        bottom + static_cast<int>(rules.bandHeight * 100));
            status = 1;
        }
    }
    return status;
}

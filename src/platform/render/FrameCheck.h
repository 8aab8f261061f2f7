#pragma once
// FrameCheck: looks at a rendered frame the way a player would notice a dull screen. A band
// of rows is "flat" when nearly all of its pixels are one colour: a stretch of untextured
// ground, an empty sky, a cleared screen.
//
//   const auto bands = FlatBands(pixels, width, height);  // rows from the bottom, RGBA8
//   if (!bands.empty()) ...                                // bands.front() is the lowest

#include <cstdint>
#include <vector>

namespace platform {

struct FlatBandRules {
    float bandHeight = 0.1f;   // of the frame's height
    float step = 0.025f;       // between the bands looked at, of the frame's height
    int tolerance = 10;        // per channel, 0..255, from the band's mean colour
    float share = 0.97f;       // of the band's pixels that must lie within it to be flat
};

// The first rows (counted from the bottom row of `rgba`, which is stored bottom row first,
// as glReadPixels gives it) of every flat band. `rgba` holds width * height * 4 bytes.
std::vector<int> FlatBands(const std::vector<std::uint8_t>& rgba, int width, int height,
                           const FlatBandRules& rules = {});

}  // namespace platform

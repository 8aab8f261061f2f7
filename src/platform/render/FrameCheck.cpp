#include "platform/render/FrameCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

bool BandIsFlat(const std::vector<std::uint8_t>& rgba, int width, int firstRow, int rows, const FlatBandRules& rules) {
    double sum[3] = {0, 0, 0};
    const size_t begin = size_t(firstRow) * size_t(width) * 4, end = begin + size_t(rows) * size_t(width) * 4;
    for (size_t i = begin; i < end; i += 4)
        for (int c = 0; c < 3; ++c) sum[c] += rgba[i + size_t(c)];
    const double count = double(rows) * double(width);
    int mean[3];
    for (int c = 0; c < 3; ++c) mean[c] = static_cast<int>(std::lround(sum[c] / count));
    size_t near = 0;
    for (size_t i = begin; i < end; i += 4) {
        bool within = true;
        for (int c = 0; c < 3; ++c) within = within && std::abs(int(rgba[i + size_t(c)]) - mean[c]) <= rules.tolerance;
        near += within ? 1 : 0;
    }
    return double(near) >= rules.share * count;
}

}  // namespace

std::vector<int> FlatBands(const std::vector<std::uint8_t>& rgba, int width, int height, const FlatBandRules& rules) {
    std::vector<int> flat;
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return flat;
    const int rows = std::max(1, static_cast<int>(std::lround(rules.bandHeight * float(height))));
    const int step = std::max(1, static_cast<int>(std::lround(rules.step * float(height))));
    for (int first = 0; first + rows <= height; first += step)
        if (BandIsFlat(rgba, width, first, rows, rules)) flat.push_back(first);
    return flat;
}

}  // namespace platform

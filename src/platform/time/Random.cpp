/*
 * Scales raw engine outputs into a range; a Range call draws one, but none for an empty integer
 * range, so the order of calls shapes a seeded run.
 */
#include "platform/time/Random.h"

#include <random>

namespace platform {

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened first, because b - a can overflow an int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>(engine_() % span));
}

std::uint64_t Random::SystemEntropy() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

float Random::Range(float a, float b) {
    double unit = static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
    return static_cast<float>(a + (b - a) * unit);
}

}  // namespace platform

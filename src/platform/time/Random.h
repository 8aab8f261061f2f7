#pragma once
// Seeded random numbers: the same seed gives the same run.

#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    // A seed from the system's entropy (different in every process and at every call): only for
    // what must differ between installs and may differ between runs of the same seed.
    static std::uint64_t SystemEntropy();
    void Seed(std::uint64_t seed) { engine_.seed(seed); }
    // An integer in [a, b); a when b <= a.
    int Range(int a, int b);
    // A real number in [a, b].
    float Range(float a, float b);

private:
    std::mt19937_64 engine_;
};

}  // namespace platform

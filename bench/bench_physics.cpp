// Physics step cost with N static trigger boxes on a floor grid and one moving trigger
// sweeping across them: the step must cost what the mover touches, not what lies still.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>

#include "TestWorld.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

namespace {

std::map<int, double> nsPerStep;  // last measured mean per grid size
std::map<int, double> p99PerStep;  // and its 99th percentile

// The library may call this several times with growing iteration counts, and each call overwrites
// its size's entry in the two maps, so the last call's figures are the ones main prints.
void BM_PhysicsStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Rounding up makes the square grid hold all n pieces: 1000 gives side 32, with 1024 cells and
    // the last row partly filled.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    testing_support::TestWorld tw;
    for (int i = 0; i < n; ++i) {
        GameObject& piece = tw.Create("piece");
        piece.transform().SetPosition({static_cast<float>(i % side), 0, static_cast<float>(i / side)});
        auto& box = piece.AddComponent<BoxCollider>();
        // Pieces stand 1 unit apart and are 0.8 wide, which leaves a gap of 0.2 between
        // neighbours.
        box.size = {0.8f, 0.2f, 0.8f};
        box.isTrigger = true;
    }
    GameObject& mover = tw.Create("mover");
    mover.AddComponent<BoxCollider>().isTrigger = true;
    PhysicsWorld& physics = tw.world().physics();
    for (int i = 0; i < 4; ++i) physics.Step();  // everything joins and settles into the static tree
    const float row = static_cast<float>(side / 2);
    float x = 0.0f;
    double total = 0.0;
    long steps = 0;
    std::vector<double> each;
    each.reserve(1 << 20);
    for (auto _ : state) {
        x += 0.1f;
        // The mover wraps to the start of its row, so it stays over the grid however many
        // iterations run; with side 32 a sweep takes about 320 steps.
        if (x > static_cast<float>(side)) x = 0.0f;
        mover.transform().SetPosition({x, 0.0f, row + 0.3f});
        // Only Step is inside this clock; moving the transform stays out of the mean and p99,
        // though the library's own time includes it.
        const auto start = std::chrono::steady_clock::now();
        physics.Step();
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        total += ns;
        steps += 1;
        // Samples past the reserved 1 << 20 are dropped from the percentile, so the vector never
        // reallocates; the mean still counts them.
        if (each.size() < each.capacity()) each.push_back(ns);
    }
    nsPerStep[n] = total / static_cast<double>(steps);
    if (!each.empty()) {
        // Integer division keeps the index below the size, for example 198 for 200 samples and 0
        // for one. Only that element has to be in sorted position, so nth_element does instead of
        // a full sort.
        auto at = each.begin() + static_cast<std::ptrdiff_t>(each.size() * 99 / 100);
        std::nth_element(each.begin(), at, each.end());
        p99PerStep[n] = *at;
        state.counters["p99_ns"] = *at;
    }
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    state.counters["moving"] = static_cast<double>(physics.movingCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [n, ns] : nsPerStep)
        std::printf("step with %6d static triggers: %8.0f ns mean, %8.0f ns p99\n", n, ns, p99PerStep[n]);
    // A filtered run may leave out either size; without this check operator[] would insert a zero
    // and the ratio would mean nothing.
    if (nsPerStep.count(1000) && nsPerStep.count(100000))
        std::printf("ratio 100k / 1k: %.2f (target: at most 1.5)\n", nsPerStep[100000] / nsPerStep[1000]);
    return 0;
}

// Frame-loop overhead per frame with many components: idle ones (no frame hook overridden,
// which the loop never visits) against ones whose Update has an empty body.

#include <benchmark/benchmark.h>

#include "TestWorld.h"

namespace {

struct IdleComponent : platform::Component {};

struct EmptyUpdateComponent : platform::Component {
    void Update() override {}
};

template <class T>
void BM_Frame(benchmark::State& state) {
    testing_support::TestWorld tw;
    const int n = static_cast<int>(state.range(0));
    tw.LoadBuilt([n](platform::Scene& s) {
        for (int i = 0; i < n; ++i) s.CreateObject("piece").AddComponent<T>();
    });
    tw.Step();  // Start runs in the first frame
    for (auto _ : state) tw.world().Frame(platform::GameTime::kFixedFrameTime);
    state.counters["components"] = n;
}
BENCHMARK_TEMPLATE(BM_Frame, IdleComponent)->Arg(0)->Arg(10000);
BENCHMARK_TEMPLATE(BM_Frame, EmptyUpdateComponent)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();

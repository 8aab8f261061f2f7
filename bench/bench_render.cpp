// Headless render batching: the cost of gathering a frame's draw batches and the draw calls
// and instance uploads the GL device would issue, for a floor of 1,000 and 10,000 pieces
// (the render check scene: floor, vehicle, shredder, stack, particles, canvas). The draw
// calls must be the same for both sizes.

#include <benchmark/benchmark.h>

#include "TestWorld.h"
#include "app/DemoScene.h"
#include "platform/render/RenderBatcher.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/UiBatcher.h"

namespace {

void BM_BatchFrame(benchmark::State& state) {
    testing_support::TestWorld tw;
    const int pieces = static_cast<int>(state.range(0));
    tw.LoadBuilt([&](platform::Scene& s) { game::BuildDemoScene(s, pieces); });
    tw.Step(120);  // a particle burst is in the air
    platform::RenderBatcher batcher;
    platform::UiBatcher ui(nullptr);
    platform::RenderFrame frame;
    platform::CountingRenderDevice device;
    for (auto _ : state) {
        batcher.Build(tw.world(), frame);
        ui.Build(tw.world(), frame);
        device.Draw(frame);
        benchmark::DoNotOptimize(frame.batches.data());
    }
    state.counters["draw_calls"] = device.last.drawCalls;
    state.counters["instance_uploads"] = device.last.instanceUploads;
    state.counters["instances"] = double(device.last.instances);
}
BENCHMARK(BM_BatchFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Headless render batching: the cost of gathering a frame's draw batches and the draw calls
// and instance uploads the GL device would issue, for a floor of 1,000 and 10,000 pieces
// (and 600, the first level's floor; the render check scene: floor, vehicle, shredder, stack, particles, canvas). The draw
// calls must be the same for both sizes, and so should the cost of a frame's 3D batching
// (timed on its own): resting pieces are not rewritten.
//   BM_BatchFrame         a frame in which nothing moved (a particle burst in the air)
//   BM_SteadyMovingVehicle a frame in which the vehicle (and its two child meshes) moved
//   BM_OnePieceDestroyed  a frame in which one floor piece was destroyed (build only timed)

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "GameTestWorld.h"
#include "app/DemoScene.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderBatcher.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/UiBatcher.h"

namespace {

struct DemoFrame {
    explicit DemoFrame(int pieces) {
        tw.LoadBuilt([&](platform::Scene& s) { game::BuildDemoScene(s, pieces); });
        tw.Step(120);  // a particle burst is in the air
        Draw();
    }
    // Builds and counts a frame; returns the seconds the 3D part took (the UI is built after).
    double Draw() {
        const auto start = std::chrono::steady_clock::now();
        batcher.Build(tw.world(), frame);
        device.Draw(frame);
        benchmark::DoNotOptimize(frame.batches.data());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ui.Build(tw.world(), frame);
        device.Draw(frame);
        return seconds;
    }
    void Report(benchmark::State& state) const {
        state.counters["draw_calls"] = device.last.drawCalls;
        state.counters["shadow_draw_calls"] = device.last.shadowDrawCalls;  // the sun's depth pass, on by default
        state.counters["instance_uploads"] = device.last.instanceUploads;
        state.counters["uploaded"] = double(device.last.uploadedInstances);
        state.counters["instances"] = double(device.last.instances);
    }

    testing_support::GameTestWorld tw;
    platform::RenderBatcher batcher;
    platform::UiBatcher ui{nullptr};
    platform::RenderFrame frame;
    platform::CountingRenderDevice device;
};

void BM_BatchFrame(benchmark::State& state) {
    DemoFrame d(static_cast<int>(state.range(0)));
    for (auto _ : state) state.SetIterationTime(d.Draw());
    d.Report(state);
}
BENCHMARK(BM_BatchFrame)->Arg(600)->Arg(1000)->Arg(10000)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The UI batching of the same frame, on its own (it still searches the scene for canvases).
void BM_UiFrame(benchmark::State& state) {
    DemoFrame d(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        d.ui.Build(d.tw.world(), d.frame);
        benchmark::DoNotOptimize(d.frame.ui.data());
    }
}
BENCHMARK(BM_UiFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SteadyMovingVehicle(benchmark::State& state) {
    DemoFrame d(static_cast<int>(state.range(0)));
    platform::Transform& vehicle = d.tw.scene().Find("Vehicle")->transform();
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 2.0f ? -2.0f : x + 0.01f;
        vehicle.SetPosition({x, 0.5f, -2.0f});
        state.SetIterationTime(d.Draw());
    }
    d.Report(state);
}
BENCHMARK(BM_SteadyMovingVehicle)->Arg(1000)->Arg(10000)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_OnePieceDestroyed(benchmark::State& state) {
    DemoFrame d(static_cast<int>(state.range(0)));
    std::vector<platform::GameObject*> pieces;
    for (platform::Transform* t : d.tw.scene().Find("Floor")->transform().children())
        pieces.push_back(&t->gameObject());
    size_t next = 0;
    for (auto _ : state) {
        platform::GameObject* piece = pieces[(next++ * 7919) % pieces.size()];
        if (piece->IsDestroying()) piece = nullptr;
        if (piece) d.tw.scene().Destroy(*piece);
        d.tw.scene().ProcessDestroys(d.tw.world().time().time);
        state.SetIterationTime(d.Draw());
    }
    d.Report(state);
}
// 400 frames: at most 400 of the pieces go, the floor stays about its size.
BENCHMARK(BM_OnePieceDestroyed)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

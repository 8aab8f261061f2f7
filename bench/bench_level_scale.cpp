// The first level with its floor grown to N pieces (written into a temporary copy of the assets
// folder), its hard pieces those of the level (1) or every ninth piece (9), run as the game runs it:
//   BM_LevelReady      from the scene request to the end of the frame of the second physics step
//   BM_Exit            the quit of a ready level: the session finishing (the world torn down, the
//                      store committed and flushed) and going away
//   BM_HeadlessRun     the whole headless run with the scripted core loop, 1 frame or 60 s
//   BM_SteadyFrame     one frame of a ready level with everything running (the ad network and
//                      its worker, the analytics files, the log), the vehicle standing (0),
//                      driving with the stick held still (1: it ends up pressed into a corner of
//                      the fence) or driving in circles over the floor, taking pieces (2);
//                      counters: mean and p99 frame time, the process's context switches per 60
//                      frames (a thread hand-off in a frame where nothing is due shows up there)
//                      and the allocations the frame's thread makes per frame
// and, printed at exit, the memory a piece costs: resident size after the level is ready, less
// that of the same level with an empty floor, over N.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <algorithm>
#include <malloc.h>
#include <new>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "platform/audio/Audio.h"
#include "platform/core/ObjectPool.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/world/World.h"

// Allocations made by each thread, counted by the program's operator new.
thread_local long threadAllocations = 0;

// Out of line, so that the compiler does not pair a free with a new it sees through.
[[gnu::noinline]] void* operator new(std::size_t size) {
    threadAllocations += 1;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kLevelScene = 2;  // level1.json in the scene list
constexpr double kStep = 0.6;

testing_support::TempDir& Scratch() {
    static testing_support::TempDir dir;
    return dir;
}

// An assets folder whose first level has `pieces` floor pieces (made once per size), its hard
// pieces those of the level (`hardEvery` 1) or every `hardEvery`-th piece.
std::string AssetsWith(int pieces, int hardEvery = 1) {
    static std::map<std::pair<int, int>, std::string> made;
    if (auto it = made.find({pieces, hardEvery}); it != made.end()) return it->second;
    const fs::path dir = Scratch().path() / ("assets" + std::to_string(pieces) + "-" + std::to_string(hardEvery));
    fs::copy(testing_support::TestWorld::AssetsDir(), dir, fs::copy_options::recursive);
    const fs::path level = dir / "scenes" / "level1.json";
    json doc = json::parse(std::ifstream(level));
    int columns = 20;
    while (columns * columns < pieces) ++columns;
    for (json& o : doc["objects"]) {
        if (o.value("id", "") != "piece") continue;
        // Numbers as the level tool writes them: rounded to 4 decimals.
        auto rounded = [](double v) { return std::round(v * 10000.0) / 10000.0; };
        json positions = json::array();
        for (int i = 0; i < pieces; ++i)
            positions.push_back({rounded(-0.5 * kStep * (columns - 1) + kStep * (i % columns)), 0.05,
                                 rounded(2.5 + kStep * (i / columns))});
        o["positions"] = positions;
        json overrides = json::array();
        for (json e : o["overrides"]) {
            if (!e.contains("indexes")) {
                if (e.value("index", 0) < pieces) overrides.push_back(e);
                continue;
            }
            json kept = json::array();
            if (hardEvery > 1)
                for (int i = 0; i < pieces; i += hardEvery) kept.push_back(i);
            else
                for (const json& i : e["indexes"])
                    if (i.get<int>() < pieces) kept.push_back(i);
            e["indexes"] = kept;
            if (!kept.empty()) overrides.push_back(e);
        }
        o["overrides"] = overrides;
    }
    std::ofstream(level) << doc.dump();
    return made[{pieces, hardEvery}] = dir.string();
}

game::CommandLine Line(int pieces, const std::string& data, int hardEvery = 1) {
    game::CommandLine line;
    line.headless = true;
    line.assetsDir = AssetsWith(pieces, hardEvery);
    line.assetsGiven = true;
    line.dataDir = (Scratch().path() / data).string();
    line.scene = kLevelScene;
    line.seed = 7;
    return line;
}

// Heap bytes in use (not fooled by memory an earlier run freed and this one reuses, in the heap or
// in the object pool, which keeps its chunks).
long HeapBytes() {
    const platform::ObjectPoolUse pool = platform::ObjectPoolInUse();
    return static_cast<long>(mallinfo2().uordblks) - static_cast<long>(pool.chunkBytes) + static_cast<long>(pool.blockBytes);
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Session {
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    platform::ScriptedInput idle;
    game::GameSession game;
    explicit Session(const game::CommandLine& line) : game(line) {}
    // Starts the level and runs frames until the second physics step is done.
    void StartAndSettle() {
        game.StartWorld(&idle, audio, haptics, platform::FrameClock::Fixed);
        platform::World& world = game.world();
        const std::uint64_t first = world.physics().stepCount();
        while (world.physics().stepCount() < first + 2) world.Frame(platform::GameTime::kFixedFrameTime);
    }
};

// Per floor size and hard pieces, over the first ready level: resident growth (true only in a
// process that runs that size alone, e.g. --benchmark_filter=BM_LevelReady/100000) and heap growth.
std::map<std::pair<int, int>, long> residentGrowthKiB;
std::map<std::pair<int, int>, long> heapGrowthBytes;

void BM_LevelReady(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0)), hardEvery = static_cast<int>(state.range(1));
    const game::CommandLine line =
        Line(pieces, "ready" + std::to_string(pieces) + "-" + std::to_string(hardEvery), hardEvery);
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = ResidentKiB(), heapBefore = HeapBytes();
        auto session = std::make_unique<Session>(line);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        session->StartAndSettle();
        // The first load of a size in the process: memory fresh from the system, not reused.
        if (std::exchange(first, false))
            state.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        residentGrowthKiB.try_emplace({pieces, hardEvery}, ResidentKiB() - before);
        heapGrowthBytes.try_emplace({pieces, hardEvery}, HeapBytes() - heapBefore);
        state.counters["colliders"] = double(session->game.world().physics().colliderCount());
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelReady)->Args({0, 1})->Args({1000, 1})->Args({10000, 1})->Args({100000, 1})
    ->Args({1000, 9})->Args({10000, 9})->Args({100000, 9})->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Exit(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    const game::CommandLine line = Line(pieces, "exit" + std::to_string(pieces), 9);
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<Session>(line);
        session->StartAndSettle();
        std::ostringstream out;
        state.ResumeTiming();
        const int status = session->game.Finish(out, 0);
        session.reset();
        state.PauseTiming();
        if (status != 0) state.SkipWithError("the session did not finish cleanly");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Exit)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

long ContextSwitches() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_nvcsw + use.ru_nivcsw;
}

void BM_SteadyFrame(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    game::CommandLine line = Line(pieces, "steady" + std::to_string(pieces) + "-" + std::to_string(state.range(1)));
    if (pieces == 720) line.assetsDir = testing_support::TestWorld::AssetsDir();  // the real first level
    Session session(line);
    if (state.range(1) == 1)  // the stick held up and to the side: the vehicle drives into the fence
        session.idle = platform::ScriptedInput({{0.0, false, {0.0f, 0.0f}, {0.6f, 1.0f}}});
    if (state.range(1) == 2) {  // the stick turning round once in 4 s: the vehicle circles over the floor
        std::vector<platform::ScriptedInput::Step> steps;
        for (int i = 0; i < 16 * 60; ++i) {
            const float angle = 6.2831853f * float(i) / 16.0f;
            steps.push_back({0.25 * i, false, {0.0f, 0.0f}, {std::sin(angle), std::cos(angle)}});
        }
        session.idle = platform::ScriptedInput(std::move(steps));
    }
    session.StartAndSettle();
    platform::World& world = session.game.world();
    for (int i = 0; i < 120; ++i) world.Frame(platform::GameTime::kFixedFrameTime);  // past the level's start
    std::vector<double> micros;
    micros.reserve(size_t(state.max_iterations));  // its growth is not the frame's
    const long switchesBefore = ContextSwitches();
    const long allocationsBefore = threadAllocations;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Frame(platform::GameTime::kFixedFrameTime);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const long switches = ContextSwitches() - switchesBefore;
    const long allocations = threadAllocations - allocationsBefore;
    double sum = 0.0;
    for (double m : micros) sum += m;
    std::sort(micros.begin(), micros.end());
    state.counters["mean_us"] = sum / double(micros.size());
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["switches_per_60"] = 60.0 * double(switches) / double(micros.size());
    state.counters["allocs_per_frame"] = double(allocations) / double(micros.size());
}
BENCHMARK(BM_SteadyFrame)->Args({720, 0})->Args({720, 1})->Args({720, 2})->Args({100000, 0})->Args({100000, 1})->Args({100000, 2})
    ->Iterations(3000)->Unit(benchmark::kMicrosecond);

std::map<int, double> runSeconds;  // per run length in frames

void BM_HeadlessRun(benchmark::State& state) {
    const long long frames = state.range(0);
    const std::string script = testing_support::TestWorld::AssetsDir() + "/../tools/core_loop_input.txt";
    for (auto _ : state) {
        state.PauseTiming();
        game::CommandLine line = Line(100000, "run" + std::to_string(frames));
        line.frames = frames;
        line.inputFile = script;
        std::ostringstream out, err;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const int status = game::RunHeadless(line, out, err);
        runSeconds[int(frames)] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0) state.SkipWithError(err.str().c_str());
    }
}
BENCHMARK(BM_HeadlessRun)->Arg(1)->Arg(3600)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [size, kib] : residentGrowthKiB) {
        const auto [n, hardEvery] = size;
        std::printf("%6d pieces, %s: resident +%ld KiB, heap +%ld KiB", n,
                    hardEvery > 1 ? "every ninth hard" : "the level's hard ones", kib, heapGrowthBytes[size] / 1024);
        if (n > 0 && heapGrowthBytes.count({0, 1}))
            std::printf(", heap %.0f bytes a piece over the empty floor",
                        double(heapGrowthBytes[size] - heapGrowthBytes[{0, 1}]) / n);
        std::printf("\n");
    }
    if (runSeconds.count(1) && runSeconds.count(3600))
        std::printf("headless 100,000-piece run: 1 frame %.3f s, 60 s %.3f s, ratio %.2f (target: at most 2)\n",
                    runSeconds[1], runSeconds[3600], runSeconds[3600] / runSeconds[1]);
    return 0;
}

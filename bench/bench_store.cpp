// Main-thread cost of progress-store writes at 10 writes a frame (10 keys, changing values),
// with the writer thread committing in the background, and proof that the frame thread makes
// no disk calls: every SQLite file call goes through a recording VFS and is tallied by thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DiskCallRecorder.h"
#include "TestWorld.h"
#include "platform/log/Log.h"
#include "platform/store/SqliteStore.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWritesPerFrame = 10;

void ReportWriteCost(benchmark::State& state, std::vector<double>& frameNs) {
    std::sort(frameNs.begin(), frameNs.end());
    state.counters["median_ns_per_write"] = frameNs[frameNs.size() / 2] / kWritesPerFrame;
    state.counters["p99_ns_per_write"] = frameNs[frameNs.size() * 99 / 100] / kWritesPerFrame;
}

// One benchmark iteration is one frame's writes.
void RunFrames(benchmark::State& state, platform::ProgressStore& store) {
    std::vector<std::string> keys;
    for (int k = 0; k < kWritesPerFrame; ++k) keys.push_back("Stack" + std::to_string(k) + "MoneySpawner");
    std::vector<double> frameNs;
    frameNs.reserve(1 << 20);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        const auto start = Clock::now();
        for (int k = 0; k < kWritesPerFrame; ++k) store.SetInt(keys[k], frame + k);
        frameNs.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kWritesPerFrame);
    ReportWriteCost(state, frameNs);
}

void BM_SqliteStoreTenWritesPerFrame(benchmark::State& state) {
    testing_support::DiskCallRecorder disk;
    testing_support::TempDir dir;
    platform::RecordingLog log;
    platform::SqliteStore store(dir.path().string(), log);
    const auto frameThread = std::this_thread::get_id();
    RunFrames(state, store);
    store.Flush();
    state.counters["commits"] = static_cast<double>(store.commitCount());
    state.counters["frame_thread_disk_calls"] = static_cast<double>(disk.CallsFrom(frameThread));
    state.counters["writer_disk_calls"] = static_cast<double>(disk.TotalCalls() - disk.CallsFrom(frameThread));
    if (disk.CallsFrom(frameThread) != 0) state.SkipWithError("the frame thread made disk calls");
    if (disk.TotalCalls() == 0) state.SkipWithError("the recording VFS saw no disk calls at all");
}
BENCHMARK(BM_SqliteStoreTenWritesPerFrame)->MinTime(2.0);

// For comparison: the same writes into the memory-only store.
void BM_MemoryStoreTenWritesPerFrame(benchmark::State& state) {
    auto store = platform::MakeMemoryStore();
    RunFrames(state, *store);
}
BENCHMARK(BM_MemoryStoreTenWritesPerFrame);

// Writes that repeat the stored value (the money stacks' every-frame count while it holds).
void BM_SqliteStoreUnchangedWrites(benchmark::State& state) {
    testing_support::TempDir dir;
    platform::RecordingLog log;
    platform::SqliteStore store(dir.path().string(), log);
    std::vector<std::string> keys;
    for (int k = 0; k < kWritesPerFrame; ++k) keys.push_back("Stack" + std::to_string(k) + "MoneySpawner");
    for (auto _ : state)
        for (int k = 0; k < kWritesPerFrame; ++k) store.SetInt(keys[k], k);
    state.SetItemsProcessed(state.iterations() * kWritesPerFrame);
}
BENCHMARK(BM_SqliteStoreUnchangedWrites);

}  // namespace

BENCHMARK_MAIN();

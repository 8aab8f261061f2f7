// The per-frame cost of the interstitial request while the pacing timer runs: the facade asks
// every frame, the adapter refuses and writes its two log entries ("Is Interstitial ready -",
// "is CanShow Interstital -") to the system log, whose file is written behind the frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "TestWorld.h"
#include "ads/AdsManager.h"
#include "platform/ads/ScriptedAdSdk.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/log/SystemLog.h"
#include "platform/store/ProgressStore.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/ApplovinManager.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/RemoteConfigValues.h"

namespace {

// A level past the grace level with an interstitial loaded and the timer far from run out.
struct RefusedInterstitial {
    testing_support::TempDir dir;
    platform::SystemLog log{{dir.path() / "scraper.log", platform::LogLevel::Error}};
    platform::ScriptedAdSdk sdk;
    std::unique_ptr<platform::ProgressStore> store = platform::MakeMemoryStore();
    platform::ManualInput input;
    platform::RecordingAudio audio;
    platform::RecordingHaptics haptics;
    std::unique_ptr<platform::World> world;
    game::AdsManager* ads = nullptr;
    game::ApplovinManager* adapter = nullptr;

    RefusedInterstitial() {
        game::AdvertisementManager::ResetStaticState();
        game::RemoteConfigValues::Reset();
        game::BrindleSDKSettings s;
        s.Applovin = true;
        s.applovinInterstitialAndroidAdUnit = "int";
        s.applovinRewardedVideoAndroidAdUnit = "rv";
        game::InstallBrindleSDKSettings(s);
        sdk.SetRecordCalls(false);
        platform::WorldServices w;
        w.store = store.get();
        w.input = &input;
        w.audio = &audio;
        w.haptics = &haptics;
        w.log = &log;
        w.ads = &sdk;
        world = std::make_unique<platform::World>(w);
        adapter = &world->persistentScene().CreateObject("BrindleSDK").AddComponent<game::ApplovinManager>();
        world->RequestScene(2, "level", [&](platform::Scene& scene) {
            ads = &scene.CreateObject("Ads").AddComponent<game::AdsManager>();
            ads->SetEnabled(false);  // the benchmark makes the per-frame call itself
        });
        world->Frame();
        world->Frame();
        sdk.CompleteLoad(platform::AdFormat::Interstitial);
        adapter->SetInterstitialTimer(1e12);
        world->Frame();
    }
    ~RefusedInterstitial() {
        world->Shutdown();
        world.reset();
        game::AdvertisementManager::ResetStaticState();
        game::InstallBrindleSDKSettings({});
    }
};

// The facade's per-frame request: readiness query, the three actions, the refused show.
void BM_FacadeInterstitialRequestWhileTimerRuns(benchmark::State& state) {
    RefusedInterstitial r;
    for (auto _ : state) r.ads->ShowInterstitialAd();
    r.log.Flush();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FacadeInterstitialRequestWhileTimerRuns);

// The adapter's refusal alone: its readiness check, the failed action and its two entries.
void BM_AdapterShowInterstitialRefused(benchmark::State& state) {
    RefusedInterstitial r;
    const game::Action nothing = [] {};
    for (auto _ : state) r.adapter->ShowInterstitial({}, {}, nothing);
    r.log.Flush();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AdapterShowInterstitialRefused);

// One tagged entry into the system log from the frame thread.
void BM_SystemLogEntry(benchmark::State& state) {
    testing_support::TempDir dir;
    platform::SystemLog log({dir.path() / "scraper.log", platform::LogLevel::Error});
    for (auto _ : state) log.Write(platform::LogLevel::Info, "Brindle SDK", "is CanShow Interstital - False");
    log.Flush();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SystemLogEntry);

}  // namespace

BENCHMARK_MAIN();

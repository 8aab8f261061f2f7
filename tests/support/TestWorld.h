#pragma once
// TestWorld: a headless world for engine tests, on the fixed 1/60 s clock, with an in-memory
// store (or a temporary SQLite one) and recording backends, plus helpers to build objects and
// step. Only the engine's own component types are registered; game tests use GameTestWorld.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/store/ProgressStore.h"
#include "platform/world/World.h"

namespace testing_support {

class TestWorld {
public:
    // `store` null: a fresh in-memory store. `ads` / `secondAdNetwork`: the world's ad SDKs
    // (null: none); they must outlive the TestWorld.
    explicit TestWorld(std::unique_ptr<platform::ProgressStore> store = nullptr, unsigned long long seed = 1,
                       platform::AdMediationSdk* ads = nullptr, platform::SecondAdNetwork* secondAdNetwork = nullptr,
                       platform::FrameClock clock = platform::FrameClock::Fixed);
    ~TestWorld();

    platform::World& world() { return *world_; }
    platform::Scene& scene() { return world_->scene(); }
    platform::ProgressStore& store() { return *store_; }
    platform::ManualInput& input() { return input_; }
    platform::RecordingAudio& audio() { return audio_; }
    platform::RecordingHaptics& haptics() { return haptics_; }
    platform::RecordingLog& log() { return log_; }

    // Creates an object in the active scene (outside a load: hooks run at once).
    platform::GameObject& Create(const std::string& name, platform::GameObject* parent = nullptr) {
        return scene().CreateObject(name, parent);
    }
    // Replaces the active scene by one that `build` fills (hooks as in a scene load).
    void LoadBuilt(platform::World::SceneBuilder build, int buildIndex = -1, const std::string& name = "test");

    // Runs `frames` frames of 1/60 s.
    void Step(int frames = 1);
    // Runs frames until at least `seconds` of game time have passed.
    void StepSeconds(double seconds);

    // The source-tree assets folder.
    static std::string AssetsDir();

private:
    std::unique_ptr<platform::ProgressStore> store_;
    platform::ManualInput input_;
    platform::RecordingAudio audio_;
    platform::RecordingHaptics haptics_;
    platform::RecordingLog log_;
    std::unique_ptr<platform::World> world_;
};

// A fresh empty directory under the system temp folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support

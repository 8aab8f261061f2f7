#pragma once
// World: one running game. Owns the clock, the random numbers, the active and persistent
// scenes and the engine services, and runs one frame in this order:
//   1. advance the clock, sample input; deliver the ad-mediation SDK's queued events (their
//      handlers run here, on the game thread)
//   2. Start of components that have not started
//   3. physics: for each whole fixed step of the accumulated time, FixedUpdate, then the
//      collision step and its trigger callbacks
//   4. Update; then due timed routines and delayed calls; then tweens (completions here)
//   5. LateUpdate
//   6. render (windowed only)
//   7. end of frame: destroy what was marked; replace the scene if a load was requested
// Services are reached through the world (component.world(), or by type through
// component.service<T>()), never through globals. The world is the engine's composition root:
// it is the SceneHost of its scenes and the only engine folder that knows every other one; the
// engine's own folders reach it only through core's SceneHost and the scene manager's SceneStage.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/SceneHost.h"
#include "platform/core/ServiceTable.h"
#include "platform/input/Input.h"
#include "platform/scenes/SceneStage.h"
#include "platform/time/GameTime.h"
#include "platform/time/Random.h"

namespace platform {

class Scene;
class ProgressStore;
class AudioBackend;
class HapticsBackend;
class Log;
class TweenManager;
class RoutineScheduler;
class PhysicsWorld;
class SceneManager;
class UiSystem;
class RenderList;
class AdMediationSdk;
class SecondAdNetwork;
class OutsideTiming;

// What a world runs on; every pointer must outlive the world. The log is required.
struct WorldServices {
    ProgressStore* store = nullptr;
    InputSource* input = nullptr;
    AudioBackend* audio = nullptr;
    HapticsBackend* haptics = nullptr;
    Log* log = nullptr;
    AdMediationSdk* ads = nullptr;              // null: no ad network in this run
    SecondAdNetwork* secondAdNetwork = nullptr; // null: none
    std::string assetsDir;  // scenes, sounds, sprites and settings are read from here
    unsigned long long seed = 1;
    FrameClock clock = FrameClock::Fixed;  // Real only for the window played by hand
    // Real clock: decides the frames at which other threads' work enters the game (a recorded
    // session notes them, a replay repeats them); null: at the first frame boundary after.
    OutsideTiming* outside = nullptr;
    // Packs a bug report in the background (the settings panel's button); returns the line the
    // button shows. Empty: this run keeps no reports.
    std::function<std::string()> bugReport;
};

class World final : public SceneHost, public SceneStage {
public:
    explicit World(WorldServices services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }
    Random& random() { return random_; }
    FrameClock clock() const { return services_.clock; }
    OutsideTiming* outsideTiming() const override { return services_.outside; }
    const std::function<std::string()>& bugReport() const { return services_.bugReport; }
    const InputState& input() const { return input_; }
    ProgressStore& store() const { return *services_.store; }
    AudioBackend& audio() const { return *services_.audio; }
    HapticsBackend& haptics() const { return *services_.haptics; }
    Log& log() const { return *services_.log; }
    AdMediationSdk* ads() const { return services_.ads; }
    SecondAdNetwork* secondAdNetwork() const { return services_.secondAdNetwork; }
    const std::string& assetsDir() const { return services_.assetsDir; }
    TweenManager& tweens() const { return *tweens_; }
    RoutineScheduler& routines() const { return *routines_; }
    PhysicsWorld& physics() const { return *physics_; }
    SceneManager& scenes() const { return *scenes_; }
    UiSystem& ui() const { return *ui_; }
    // The components that draw, kept for the renderer (see RenderList.h).
    RenderList& renderList() const { return *renderList_; }

    Scene& scene() const { return *scene_; }
    Scene& activeScene() const override { return *scene_; }
    Scene& persistentScene() const override { return *persistent_; }

    // Runs one frame of `deltaTime` seconds (clamped to GameTime::kMaxDeltaTime).
    void Frame(float deltaTime = GameTime::kFixedFrameTime);
    bool inFrame() const override { return inFrame_; }

    // Builds a scene through `build` and makes it the active one at the end of the current
    // frame (at once when called between frames). The store commits at every change. If
    // `build` throws, the old scene stays and the error goes to `onError` (or propagates
    // when called between frames without a handler).
    void RequestScene(int buildIndex, std::string name, SceneBuilder build,
                      std::function<void(const std::exception&)> onError = nullptr) override;
    // Called once per scene change, after the new scene is active.
    void SetSceneChangedHook(std::function<void(Scene&)> hook) { sceneChanged_ = std::move(hook); }
    // Called at step 6 of every frame (the window renders here).
    void SetRenderHook(std::function<void()> hook) { render_ = std::move(hook); }

    // Unloads the scenes (OnDisable / OnDestroy) and commits the store; the world stays usable.
    void Shutdown();

    // SceneHost: what the scenes of this world reach it for.
    World& world() override { return *this; }
    const ServiceTable& services() const override { return serviceTable_; }
    double now() const override { return time_.time; }
    // Stops the component's timed routines and delayed calls.
    void OnComponentStopped(Component& component) override;

    // SceneStage: what the scene manager reaches it for.
    int activeSceneIndex() const override;

private:
    struct PendingScene {
        int buildIndex;
        std::string name;
        SceneBuilder build;
        std::function<void(const std::exception&)> onError;
    };

    void RunPhysicsSteps();
    void FillServiceTable();
    void ActivatePendingScene();

    WorldServices services_;
    GameTime time_;
    Random random_;
    InputState input_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<RenderList> renderList_;  // before the scenes: outlives their components
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<PendingScene> pending_;
    ServiceTable serviceTable_;
    std::function<void(Scene&)> sceneChanged_;
    std::function<void()> render_;
    bool inFrame_ = false;
    bool activating_ = false;  // inside ActivatePendingScene: a new request waits for the next frame end
};

}  // namespace platform

/*
 * Drives the game frame by frame and switches scenes between frames. Frame advances the shared
 * clock, then runs the persistent scene's hooks before the active scene's at each stage.
 * RequestScene only parks a request while a frame or another switch is running;
 * ActivatePendingScene builds the new scene beside the old one and swaps them once the build has
 * succeeded.
 */
#include "platform/world/World.h"

#include <algorithm>

#include "platform/ads/AdMediationSdk.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderList.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/ProgressStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

namespace platform {

// Members initialise in declaration order, so services_ and time_ exist before the parts built
// from them. An empty scene with index -1 stands in until the first load, so scene_ is not null.
World::World(WorldServices services)
    : services_(std::move(services)),
      random_(services_.seed),
      tweens_(std::make_unique<TweenManager>()),
      routines_(std::make_unique<RoutineScheduler>(time_, *services_.log)),
      physics_(std::make_unique<PhysicsWorld>()),
      scenes_(std::make_unique<SceneManager>(*this, *services_.log, services_.assetsDir, services_.clock)),
      ui_(std::make_unique<UiSystem>(services_.assetsDir)),
      renderList_(std::make_unique<RenderList>()),
      persistent_(std::make_unique<Scene>(*this, -1, "DontDestroyOnLoad")),
      scene_(std::make_unique<Scene>(*this, -1, "empty")) {
    FillServiceTable();
}

// Optional services are entered only when present. Input is offered as const, so a lookup by type
// cannot change it.
void World::FillServiceTable() {
    ServiceTable& t = serviceTable_;
    t.Provide(time_);
    t.Provide(random_);
    t.Provide<const InputState>(input_);
    t.Provide(*tweens_);
    t.Provide(*routines_);
    t.Provide(*physics_);
    t.Provide(*scenes_);
    t.Provide(*ui_);
    t.Provide(*renderList_);
    if (services_.store) t.Provide(*services_.store);
    if (services_.audio) t.Provide(*services_.audio);
    if (services_.haptics) t.Provide(*services_.haptics);
    if (services_.log) t.Provide(*services_.log);
}

int World::activeSceneIndex() const { return scene_->buildIndex(); }

// Runs in the destructor body, while the services that the scenes' teardown may use still exist.
World::~World() { Shutdown(); }

void World::Frame(float deltaTime) {
    inFrame_ = true;
    // A long stall advances the game by at most kMaxDeltaTime, which also bounds the physics steps
    // to catch up on.
    const float dt = std::clamp(deltaTime, 0.0f, GameTime::kMaxDeltaTime);
    time_.frameCount += 1;
    time_.deltaTime = dt;
    time_.time += dt;
    if (services_.input) services_.input->Sample(input_, time_.time, time_.frameCount);
    if (services_.ads) services_.ads->DeliverPending(time_.time);

    persistent_->RunStarts();
    scene_->RunStarts();

    RunPhysicsSteps();

    persistent_->RunUpdate();
    scene_->RunUpdate();
    routines_->ResumeDue(time_.time);
    tweens_->Update(dt);

    persistent_->RunLateUpdate();
    scene_->RunLateUpdate();

    if (render_) render_();

    persistent_->ProcessDestroys(time_.time);
    scene_->ProcessDestroys(time_.time);
    scenes_->EndOfFrame();
    inFrame_ = false;
    // inFrame_ is already false here, and the old scene's hooks for this frame have finished.
    if (pending_) ActivatePendingScene();
}

void World::RunPhysicsSteps() {
    time_.fixedAccumulator += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    // The remainder carries over: with a step of 0.02, a frame of 0.05 runs two steps and keeps
    // 0.01. The small tolerance stops rounding error from delaying a step that is due.
    while (time_.fixedAccumulator + 1e-9 >= step) {
        time_.fixedAccumulator -= step;
        time_.fixedStepCount += 1;
        persistent_->RunFixedUpdate();
        scene_->RunFixedUpdate();
        physics_->Step();
    }
}

void World::RequestScene(int buildIndex, std::string name, SceneBuilder build,
                         std::function<void(const std::exception&)> onError) {
    // A later request replaces one still waiting, so the last one wins.
    pending_ = std::make_unique<PendingScene>(PendingScene{buildIndex, std::move(name), std::move(build),
                                                           std::move(onError)});
    if (!inFrame_ && !activating_) ActivatePendingScene();
}

void World::ActivatePendingScene() {
    // A load asked for by the hooks run here (OnDestroy of the old scene, Awake of the new
    // one) must not replace the scene under them; it happens at the end of the next frame.
    activating_ = true;
    // Clears the flag on every way out, including the early return and a rethrown exception.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{activating_};
    // Taking the request out first leaves pending_ free for one made by the hooks below.
    std::unique_ptr<PendingScene> p = std::move(pending_);
    auto next = std::make_unique<Scene>(*this, p->buildIndex, p->name);
    next->BeginLoad();
    try {
        p->build(*next);
    } catch (const std::exception& e) {
        if (!p->onError) throw;
        p->onError(e);
        return;
    }
    if (services_.store) services_.store->Commit();
    scene_->UnloadAll();
    // The swap comes before FinishLoad, so hooks run there already see the new scene as active.
    scene_ = std::move(next);
    scene_->FinishLoad();
    if (sceneChanged_) sceneChanged_(*scene_);
}

void World::OnComponentStopped(Component& component) { routines_->StopAll(component); }

void World::Shutdown() {
    // Every collider goes: the physics world drops its static boxes whole, not one by one.
    physics_->BeginTeardown();
    if (scene_) scene_->UnloadAll();
    if (persistent_) persistent_->UnloadAll();
    physics_->EndTeardown();
    // Committed last, so that progress changed while the scenes unload is included.
    if (services_.store) services_.store->Commit();
}

}  // namespace platform

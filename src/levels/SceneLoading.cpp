/*
 * Drives asynchronous scene loads and turns their progress into a bar fill. LoadSceneBehindBar
 * holds activation back until the minimum time has passed, while FollowLoad only watches a load
 * started elsewhere. Both stop when the load is done or has failed.
 */
#include "levels/SceneLoading.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/world/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/FillBar.h"

namespace game {

namespace {
constexpr float kReadyProgress = 0.9f;
}

bool IsLevelIndex(const platform::World& world, int index) {
    // With seven scenes the levels are 2 to 6.
    return index >= kFirstLevelIndex && index < world.scenes().sceneCount();
}

float LoadBarFill(float progress) {
    // std::clamp would pass a NaN through, so it is caught first. A progress of 0.45 fills half
    // the bar.
    if (std::isnan(progress)) return 0.0f;
    return std::clamp(progress / kReadyProgress, 0.0f, 1.0f);
}

float LoaderBarFill(float progress, double shownSeconds) {
    // At 0.25 s the fill is at most 0.5, even for a finished load.
    const float even = static_cast<float>(std::clamp(shownSeconds / kMinimumLoaderSeconds, 0.0, 1.0));
    return std::min(LoadBarFill(progress), even);
}

platform::Routine LoadSceneBehindBar(platform::Component& owner, platform::Ref<platform::FillBar> bar,
                                     int sceneIndex) {
    const platform::World& world = owner.world();
    std::shared_ptr<platform::AsyncLoad> load = owner.world().scenes().LoadSceneAsync(sceneIndex);
    // Activation must be held before the first wait, or a quick load could switch scenes before
    // the minimum time.
    load->allowSceneActivation = false;
    const double shownFrom = world.time().time;
    while (!load->isDone && !load->failed) {
        const double shown = world.time().time - shownFrom;
        if (bar) bar->SetFill(LoaderBarFill(load->progress, shown));
        // Whether this frame ends with the loader up for the whole minimum (a hair of slack for
        // the sum of fixed frame times).
        if (shown + world.time().deltaTime >= kMinimumLoaderSeconds - 1e-6) load->allowSceneActivation = true;
        co_await platform::NextFrame{};
    }
}

platform::Routine FollowLoad(std::shared_ptr<platform::AsyncLoad> load, platform::Ref<platform::FillBar> bar) {
    while (!load->isDone && !load->failed) {
        if (bar) bar->SetFill(LoadBarFill(load->progress));
        co_await platform::NextFrame{};
    }
}

}  // namespace game

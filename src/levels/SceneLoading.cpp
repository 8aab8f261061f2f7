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
    return index >= kFirstLevelIndex && index < world.scenes().sceneCount();
}

float LoadBarFill(float progress) {
    if (std::isnan(progress)) return 0.0f;
    return std::clamp(progress / kReadyProgress, 0.0f, 1.0f);
}

platform::Routine LoadSceneBehindBar(platform::Component& owner, platform::Ref<platform::FillBar> bar,
                                     int sceneIndex) {
    std::shared_ptr<platform::AsyncLoad> load = owner.world().scenes().LoadSceneAsync(sceneIndex);
    load->allowSceneActivation = true;
    co_await FollowLoad(std::move(load), std::move(bar));
}

platform::Routine FollowLoad(std::shared_ptr<platform::AsyncLoad> load, platform::Ref<platform::FillBar> bar) {
    while (!load->isDone && !load->failed) {
        if (bar) bar->SetFill(LoadBarFill(load->progress));
        co_await platform::NextFrame{};
    }
}

}  // namespace game

/*
 * Moves from its own scene to the following one in the scene list as soon as it starts.
 * LoadAsynchronously hands the work to the shared bar-following loader instead.
 */
#include "levels/BrindleSDKSceneSample.h"

#include "levels/SceneLoading.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/FillBar.h"
#include "platform/world/World.h"

namespace game {

// Build index 0 leads to scene 1.
void BrindleSDKSceneSample::Start() { world().scenes().LoadScene(scene().buildIndex() + 1); }

platform::Routine BrindleSDKSceneSample::LoadAsynchronously(int sceneIndex) {
    return LoadSceneBehindBar(*this, bar, sceneIndex);
}

void RegisterBrindleSDKSceneSample(platform::ComponentRegistry& r) {
    r.Register<BrindleSDKSceneSample>("BrindleSDKSceneSample").Field("bar", &BrindleSDKSceneSample::bar);
}

}  // namespace game

#include "app/SceneStart.h"

#include "app/CommandLine.h"
#include "app/DemoScene.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/scenes/SceneManager.h"

namespace game {

void StartAtScene(platform::World& world, int index) { world.scenes().LoadSceneNow(index); }

void StartRunScene(platform::World& world, const CommandLine& line) {
    if (!line.demo) return StartAtScene(world, line.scene);
    world.RequestScene(-1, "demo", [](platform::Scene& scene) { BuildDemoScene(scene); });
}

}  // namespace game

#include "app/SceneStart.h"

#include <string>

#include "platform/core/Scene.h"

namespace game {

// Scene files are not loaded by index yet: the run starts in an empty scene that carries the
// requested index.
void StartAtScene(platform::World& world, int index) {
    world.RequestScene(index, "scene " + std::to_string(index), [](platform::Scene&) {});
}

}  // namespace game

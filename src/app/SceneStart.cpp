#include "app/SceneStart.h"

#include "platform/core/World.h"
#include "platform/scenes/SceneManager.h"

namespace game {

void StartAtScene(platform::World& world, int index) { world.scenes().LoadSceneNow(index); }

}  // namespace game

#pragma once
// What the boot and loader scenes share: the scene-list layout and the asynchronous load
// behind a progress bar.

#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {
class Component;
class FillBar;
class World;
}  // namespace platform

namespace game {

// Scene list: 0 the boot scene, 1 the loader, 2 and up the levels in playing order.
inline constexpr int kBootSceneIndex = 0;
inline constexpr int kLoaderSceneIndex = 1;
inline constexpr int kFirstLevelIndex = 2;

// True when `index` names a level scene of the current scene list.
bool IsLevelIndex(const platform::World& world, int index);

// The bar's fill for a load progress: the load reaches 0.9 when it only waits for activation,
// so progress / 0.9, clamped to 0..1.
float LoadBarFill(float progress);

// Loads scene `sceneIndex` asynchronously with activation allowed; until the load is done (or
// has failed), sets `bar`'s fill from its progress once a frame, the first time in the frame
// the load starts. Runs as a routine of `owner`, so it ends with the scene it belongs to.
platform::Routine LoadSceneBehindBar(platform::Component& owner, platform::Ref<platform::FillBar> bar,
                                     int sceneIndex);

}  // namespace game

#pragma once
// What the boot and loader scenes share: the scene-list layout and the asynchronous load
// behind a progress bar.

#include <memory>

#include "game/Level.h"
#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {
struct AsyncLoad;
class Component;
class FillBar;
class World;
}  // namespace platform

namespace game {

// True when `index` names a level scene of the current scene list.
bool IsLevelIndex(const platform::World& world, int index);

// The bar's fill for a load progress: the load reaches 0.9 when it only waits for activation,
// so progress / 0.9, clamped to 0..1.
float LoadBarFill(float progress);

// The loader's screen stays up at least this long, so it never shows for a mere frame.
inline constexpr double kMinimumLoaderSeconds = 0.5;

// The bar's fill `shownSeconds` after the loader came up: the load's fill, but never ahead of
// an even run over kMinimumLoaderSeconds, so a load that is ready at once still moves the bar.
float LoaderBarFill(float progress, double shownSeconds);

// Loads scene `sceneIndex` asynchronously and follows it behind `bar` (LoaderBarFill), once a
// frame from the frame it starts. The load activates as soon as it is ready and the loader has
// been on screen for kMinimumLoaderSeconds by the end of that frame. Runs as a routine of
// `owner`, so it ends with the scene it belongs to.
platform::Routine LoadSceneBehindBar(platform::Component& owner, platform::Ref<platform::FillBar> bar,
                                     int sceneIndex);
// Until `load` is done (or has failed): sets `bar`'s fill to LoadBarFill(progress), then waits
// a frame. The first fill happens at once, in the frame the routine starts.
platform::Routine FollowLoad(std::shared_ptr<platform::AsyncLoad> load, platform::Ref<platform::FillBar> bar);

}  // namespace game

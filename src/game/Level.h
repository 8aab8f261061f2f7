#pragma once
// The scene-list layout and the level number the player sees, written once for every game
// folder.

namespace game {

// Scene list: 0 the boot scene, 1 the loader, 2 and up the levels in playing order.
inline constexpr int kBootSceneIndex = 0;
inline constexpr int kLoaderSceneIndex = 1;
inline constexpr int kFirstLevelIndex = 2;

// The level number shown to the player (and the one the floor pieces' hardness reads): the
// level scene's list index minus one, so the first level scene is level 1.
constexpr int LevelNumber(int sceneIndex) { return sceneIndex - 1; }

}  // namespace game

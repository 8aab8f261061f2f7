#pragma once
// Where a run begins: the scene of the scene list at `index`.

namespace platform {
class World;
}

namespace game {

struct CommandLine;

// Makes scene `index` of the scene list the active scene of `world` (before the first frame).
// Throws std::runtime_error with one line when the scene cannot be loaded.
void StartAtScene(platform::World& world, int index);
// The first scene of a run: the render check scene with --demo, else scene --scene N.
void StartRunScene(platform::World& world, const CommandLine& line);

}  // namespace game

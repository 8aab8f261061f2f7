#pragma once
// Registers the puzzle components: the pieces, their particles and the puzzle screen.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterPuzzleComponents(platform::ComponentRegistry& r);

}  // namespace game

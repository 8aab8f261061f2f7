#pragma once
// Registers the level-flow components: boot script, loader, level manager, finish sequence.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterLevelComponents(platform::ComponentRegistry& r);

}  // namespace game

#pragma once
// Registers the progress components: the money bank and its counting animation.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterProgressComponents(platform::ComponentRegistry& r);

}  // namespace game

#pragma once
// Registers the upgrade stations (power, speed, capacity) and what opens them.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterUpgradeComponents(platform::ComponentRegistry& r);

}  // namespace game

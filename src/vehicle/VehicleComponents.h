#pragma once
// Registers the vehicle's components: its movement and its turning.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterVehicleComponents(platform::ComponentRegistry& r);

}  // namespace game

#pragma once
// Registers the game's ad component.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterAdsComponents(platform::ComponentRegistry& r);

}  // namespace game

#pragma once
// Registers the exchange components: the shredder, its belt, the bills it makes and the player's money stack.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterExchangeComponents(platform::ComponentRegistry& r);

}  // namespace game

#pragma once
// Registers the bonus components: the money bonus, the rewarded bonus and its confirmation, the play
// area check.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterBonusComponents(platform::ComponentRegistry& r);

}  // namespace game

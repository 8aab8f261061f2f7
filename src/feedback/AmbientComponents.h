#pragma once
// Registers the ambient helpers (water, billboards, timed removal, tutorial pointer) and the
// level's settings panel.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterAmbientComponents(platform::ComponentRegistry& r);

}  // namespace game

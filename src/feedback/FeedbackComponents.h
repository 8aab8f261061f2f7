#pragma once
// Registers the feedback components: motion, sound, vibration, the ambient helpers (water, billboards,
// timed removal, tutorial pointer) and the level's settings panel.

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterFeedbackComponents(platform::ComponentRegistry& r);

}  // namespace game

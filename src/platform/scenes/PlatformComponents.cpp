#include "platform/scenes/PlatformComponents.h"

#include "platform/core/ComponentRegistry.h"

namespace platform {

// One line per engine subsystem that has scene-visible components.
void RegisterPlatformComponents(ComponentRegistry& r) { (void)r; }

}  // namespace platform

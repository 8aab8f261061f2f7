#include "platform/scenes/PlatformComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"

namespace platform {

// One line per engine subsystem that has scene-visible components.
void RegisterPlatformComponents(ComponentRegistry& r) {
    RegisterUiComponents(r);
    RegisterRenderComponents(r);
    RegisterColliders(r);
    RegisterCharacterMover(r);
}

}  // namespace platform

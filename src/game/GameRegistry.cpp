#include "game/GameRegistry.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/scenes/PlatformComponents.h"

namespace game {

void RegisterAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::ComponentRegistry& r = platform::ComponentRegistry::Get();
    platform::RegisterPlatformComponents(r);
}

}  // namespace game

#include "game/GameRegistry.h"

#include "platform/core/ComponentRegistry.h"

namespace game {

void RegisterAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::ComponentRegistry& r = platform::ComponentRegistry::Get();
    (void)r;
}

}  // namespace game

/*
 * Rumbles the window's current controller, asked for on each pulse because it can be unplugged.
 */
#include "platform/window/SdlHaptics.h"

#include "platform/window/SdlWindow.h"

namespace platform {

void SdlHaptics::Pulse() {
    SDL_GameController* controller = window_.controller();
    if (controller) SDL_GameControllerRumble(controller, 0x6000, 0xC000, 60);  // ms
}

}  // namespace platform

#include "platform/web/WebHaptics.h"

#include <emscripten.h>

namespace platform {

void WebHaptics::Pulse() {
    EM_ASM({
        if (navigator.vibrate) navigator.vibrate($0);
    }, kPulseMs);
}

}  // namespace platform

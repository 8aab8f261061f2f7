/*
 * Turns input set by hand into the state of one frame.
 */
#include "platform/input/Input.h"

namespace platform {

void ManualInput::Sample(InputState& state, double, long long) {
    // Comes before pointerHeld is overwritten, while it still holds the previous sample's value.
    state.pointerPressed = held_ && !state.pointerHeld;
    state.pointerHeld = held_;
    if (held_) state.pointerPosition = position_;
    state.stickAxes = stick_;
}

}  // namespace platform

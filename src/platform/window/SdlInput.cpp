/*
 * Turns SDL's mouse, touch, keyboard and controller state into one pointer and one pair of stick
 * axes. HandleEvent records pointer changes as events arrive; Sample later folds them into the
 * InputState and clears the press latch. Keys and the stick are read at sampling time, not from
 * events.
 */
#include "platform/window/SdlInput.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr float kStickDeadZone = 0.15f;

// Scales window points to pixels and flips y. With a 400x800 window and an 800x1600 drawable,
// (100, 200) becomes (200, 1200). A zero-sized window uses scale 1 to avoid dividing by zero.
glm::vec2 ToPixels(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    const glm::vec2 scale = windowSize.x > 0 && windowSize.y > 0 ? glm::vec2(drawableSize) / glm::vec2(windowSize)
                                                                 : glm::vec2(1.0f);
    return {windowPoint.x * scale.x, float(drawableSize.y) - windowPoint.y * scale.y};
}

}  // namespace

void SdlInput::HandleEvent(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events synthesised from touches are dropped, since the finger cases already
            // handle them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            held_ = wentDown_ = touched_ = true;
            position_ = ToPixels({float(e.button.x), float(e.button.y)}, windowSize, drawableSize);
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            held_ = false;
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            position_ = ToPixels({float(e.motion.x), float(e.motion.y)}, windowSize, drawableSize);
            return;
        case SDL_FINGERDOWN:
            if (fingerDown_) return;  // only the first finger is the pointer
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            held_ = wentDown_ = touched_ = true;
            // Finger coordinates are normalised to 0..1, so only the drawable size is needed.
            position_ = {e.tfinger.x * float(drawableSize.x), (1.0f - e.tfinger.y) * float(drawableSize.y)};
            return;
        case SDL_FINGERMOTION:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) return;
            position_ = {e.tfinger.x * float(drawableSize.x), (1.0f - e.tfinger.y) * float(drawableSize.y)};
            return;
        case SDL_FINGERUP:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) return;
            fingerDown_ = false;
            held_ = false;
            return;
        default:
            return;
    }
}

glm::vec2 SdlInput::KeyboardAxes() const {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    glm::vec2 axes(0.0f);
    if (keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A]) axes.x -= 1.0f;
    if (keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D]) axes.x += 1.0f;
    if (keys[SDL_SCANCODE_UP] || keys[SDL_SCANCODE_W]) axes.y += 1.0f;
    if (keys[SDL_SCANCODE_DOWN] || keys[SDL_SCANCODE_S]) axes.y -= 1.0f;
    // Opposite keys cancel out; a diagonal (1, 1) shrinks to about (0.71, 0.71), no longer than a
    // single direction.
    const float length = glm::length(axes);
    return length > 1.0f ? axes / length : axes;
}

glm::vec2 SdlInput::ControllerAxes() const {
    if (!controller_) return glm::vec2(0.0f);
    const float x = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    const float y = -SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;  // up is +
    // The axis minimum, -32768, divides to just below -1, hence the clamp.
    glm::vec2 axes(std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f));
    // The dead zone applies to the whole vector: (0.1, 0.1) has length 0.14 and counts as rest.
    return glm::length(axes) < kStickDeadZone ? glm::vec2(0.0f) : axes;
}

void SdlInput::Sample(InputState& state, double, long long) {
    // A press and release between two samples leaves held_ false but wentDown_ true, so the click
    // still shows as held and pressed for one sample.
    const bool mouseDown = held_ || wentDown_;
    const glm::vec2 keys = KeyboardAxes();
    state.stickAxes = keys != glm::vec2(0.0f) ? keys : ControllerAxes();
    // Keys or a controller stick in use count as a finger held on the joystick, so the vehicle
    // drives; they never press (no taps on whatever lies under the mouse).
    state.pointerHeld = mouseDown || state.stickAxes != glm::vec2(0.0f);
    state.pointerPressed = wentDown_ || (held_ && !wasHeld_);
    state.pointerPosition = position_;
    wasHeld_ = mouseDown;
    wentDown_ = false;
}

}  // namespace platform

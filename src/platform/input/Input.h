#pragma once
// Input: the primary pointer (mouse button or first touch) and the keyboard / controller
// stick, sampled once at the start of every frame from an InputSource.

#include <glm/glm.hpp>

namespace platform {

struct InputState {
    bool pointerHeld = false;        // the pointer is down this frame
    bool pointerPressed = false;     // it went down this frame
    glm::vec2 pointerPosition{0.0f}; // screen pixels, origin bottom-left
    glm::vec2 stickAxes{0.0f};       // arrow keys, WASD or a controller's stick, each in -1..1
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `state` for the frame that starts at game time `time` (frame number `frame`).
    virtual void Sample(InputState& state, double time, long long frame) = 0;
};

// An input source that tests set by hand; pointerPressed is derived from held.
class ManualInput : public InputSource {
public:
    void Hold(glm::vec2 position) { held_ = true; position_ = position; }
    void Release() { held_ = false; }
    void SetStick(glm::vec2 axes) { stick_ = axes; }
    void Sample(InputState& state, double time, long long frame) override;

private:
    bool held_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 stick_{0.0f};
};

}  // namespace platform

#pragma once
// SdlInput: the window's input. The primary pointer is the left mouse button or the first
// finger on a touch screen (positions in drawable pixels, origin bottom-left, as the UI
// expects); the arrow keys and WASD, or else a game controller's left stick, give the stick
// axes. The window feeds it events; the world samples it once a frame.

#include <SDL.h>

#include "platform/input/Input.h"

namespace platform {

class SdlInput : public InputSource {
public:
    // Takes one event; `windowSize` and `drawableSize` convert window points to pixels.
    void HandleEvent(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawableSize);
    // The controller whose left stick counts (null: none).
    void SetController(SDL_GameController* controller) { controller_ = controller; }
    // Lets go of the pointer (the window lost focus).
    void ReleasePointer() { held_ = false; }
    // True once the player has pressed the mouse or touched the screen (a browser lets sound
    // start only after that).
    bool touched() const { return touched_; }

    void Sample(InputState& state, double time, long long frame) override;

private:
    glm::vec2 KeyboardAxes() const;
    glm::vec2 ControllerAxes() const;

    bool held_ = false;
    bool wentDown_ = false;        // a press since the last sample (kept even if released again)
    bool wasHeld_ = false;
    glm::vec2 position_{0.0f};
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    bool touched_ = false;
    SDL_GameController* controller_ = nullptr;
};

}  // namespace platform

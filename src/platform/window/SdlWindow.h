#pragma once
// SdlWindow: the game's window with an OpenGL 3.3 core context (SDL2 video and game
// controllers; sound is opened separately by SdlAudio). Portrait and resizable: the canvas
// follows drawableSize(). Owns the first game controller plugged in.

#include <string>

#include <SDL.h>
#include <glm/glm.hpp>

#include "platform/window/SdlInput.h"

namespace platform {

class SdlWindow {
public:
    // Opens the window; throws std::runtime_error with one line when there is no display or
    // no OpenGL 3.3 context.
    SdlWindow(const std::string& title, glm::ivec2 size);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles every pending event (input, focus, resize, controllers, quit); `waitMs` > 0
    // first waits up to that long for one (used while paused).
    void PollEvents(int waitMs = 0);
    bool quitRequested() const { return quit_; }
    // Forgets a quit request: the game goes on (a quit that could not save).
    void CancelQuit() { quit_ = false; }
    void SetTitle(const std::string& title);
    // True from losing the input focus (or being minimised) until it comes back.
    bool focusLost() const { return focusLost_; }
    glm::ivec2 drawableSize() const;
    // Sets the window's size in points (the browser build follows the viewport); nothing when
    // it has that size already.
    void Resize(glm::ivec2 size);
    void SwapBuffers();

    SdlInput& input() { return input_; }
    SDL_GameController* controller() const { return controller_; }

private:
    void Handle(const SDL_Event& e);
    void OpenController(int deviceIndex);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    SDL_GameController* controller_ = nullptr;
    SdlInput input_;
    bool quit_ = false;
    bool focusLost_ = false;
};

}  // namespace platform

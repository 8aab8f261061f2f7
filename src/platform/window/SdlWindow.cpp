#include "platform/window/SdlWindow.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/window/Gl.h"

namespace platform {

namespace {

// Without a display SDL would fall back to a driver that shows nothing and spins; say so
// instead. A video driver chosen on purpose (SDL_VIDEODRIVER) is left alone.
void RequireDisplay() {
#ifdef __EMSCRIPTEN__
    return;  // the page's canvas is the display
#endif
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 && *x11) || (wayland && *wayland)) return;
    throw std::runtime_error("no display to open the window on (DISPLAY is not set); run with --headless, "
                             "or under xvfb-run");
}

}  // namespace

SdlWindow::SdlWindow(const std::string& title, glm::ivec2 size) {
    RequireDisplay();
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is the pointer once, not twice
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !std::getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string("no display to open the window on (SDL has only the ") + driver +
                                 " driver); run with --headless, or under xvfb-run");
    }
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open the window: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        throw std::runtime_error("no OpenGL 3.3 core context: " + why);
    }
#ifndef __EMSCRIPTEN__
    SDL_GL_SetSwapInterval(1);  // the browser paces frames itself
#endif
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) OpenController(i);
}

SdlWindow::~SdlWindow() {
    if (controller_) SDL_GameControllerClose(controller_);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void SdlWindow::OpenController(int deviceIndex) {
    if (controller_ || !SDL_IsGameController(deviceIndex)) return;
    controller_ = SDL_GameControllerOpen(deviceIndex);
    input_.SetController(controller_);
}

void SdlWindow::PollEvents(int waitMs) {
    SDL_Event e;
    if (waitMs > 0 && SDL_WaitEventTimeout(&e, waitMs)) Handle(e);
    while (SDL_PollEvent(&e)) Handle(e);
}

void SdlWindow::Handle(const SDL_Event& e) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    switch (e.type) {
        case SDL_QUIT: quit_ = true; return;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                focusLost_ = true;
                input_.ReleasePointer();
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                focusLost_ = false;
            return;
        case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
                SDL_GameControllerClose(controller_);
                controller_ = nullptr;
                input_.SetController(nullptr);
            }
            return;
        default: input_.HandleEvent(e, {ww, wh}, drawableSize()); return;
    }
}

glm::ivec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void SdlWindow::Resize(glm::ivec2 size) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != size.x || h != size.y) SDL_SetWindowSize(window_, size.x, size.y);
}

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void SdlWindow::SwapBuffers() { SDL_GL_SwapWindow(window_); }

}  // namespace platform

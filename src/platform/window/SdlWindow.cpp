#include "platform/window/SdlWindow.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "platform/window/Gl.h"

namespace platform {

namespace {

// Without a display SDL would fall back to a driver that shows nothing and spins; say so
// instead. A video driver chosen on purpose (SDL_VIDEODRIVER) is left alone.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Whether a local X display (":N", ":N.S" or "unix:N") has a server listening on its socket.
// Other display names (a host, an abstract socket only) are not probed: true.
bool LocalXServerAnswers(const std::string& display) {
    std::string rest = display;
    if (rest.rfind("unix:", 0) == 0) rest.erase(0, 4);
    if (rest.empty() || rest[0] != ':') return true;
    const std::string number = rest.substr(1, rest.find('.') == std::string::npos ? std::string::npos : rest.find('.') - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return true;
    const std::string path = "/tmp/.X11-unix/X" + number;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return true;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return true;
    bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!answers) {  // the abstract socket of the same name, which X servers also listen on
        sockaddr_un abstract{};
        abstract.sun_family = AF_UNIX;
        std::memcpy(abstract.sun_path + 1, path.c_str(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        answers = connect(fd, reinterpret_cast<const sockaddr*>(&abstract), length) == 0;
    }
    close(fd);
    return answers;
}
#endif

void RequireDisplay() {
#ifdef __EMSCRIPTEN__
    return;  // the page's canvas is the display
#endif
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return;
    if (x11 && *x11) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
        if (!LocalXServerAnswers(x11))
            throw std::runtime_error(std::string("no X server answers on DISPLAY=") + x11 +
                                     "; run with --headless, or under xvfb-run");
#endif
        // Only X: SDL does not try the other drivers first (whose failures print lines of their own).
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        return;
    }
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
    // Pumped once, then taken from the queue: SDL_PollEvent would also post a time-stamped marker
    // of its own on every call, a clock read that the page pays for every frame.
    // A focus loss ends the poll: the events after it (the focus back, in a long frame) wait for
    // the next one, so the game always sees the loss, pauses and saves.
    SDL_PumpEvents();
    const bool lostBefore = focusLost_;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Handle(e);
        if (focusLost_ && !lostBefore) return;
    }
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

// hand_play: scraper in the real window, played by a hand: a thread moves the mouse, presses,
// drags and lets go through SDL's event queue (the path a real mouse takes) on the wall clock,
// takes the focus away for a moment (and once within a frame) and at last closes the window,
// while the game runs on its measured clock (six strokes, about seven seconds). The arguments are scraper's. For the
// recording and replay test:
//   xvfb-run -a -s "-screen 0 1080x1920x24" build/default/tests/hand_play --scene 1 --data-dir D

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "app/HeadlessRunner.h"
#include "app/window/WindowedRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

void Push(SDL_Event e) { SDL_PushEvent(&e); }

void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    Push(e);
}

void Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One stroke: press at (x, y) in window points, drag by (dx, dy) in `steps` moves, hold, let go.
void Stroke(int x, int y, int dx, int dy, int steps, int holdMs) {
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    for (int i = 1; i <= steps; ++i) {
        Sleep(15 + 7 * (i % 3));
        Mouse(SDL_MOUSEMOTION, x + dx * i / steps, y + dy * i / steps);
    }
    Sleep(holdMs);
    Mouse(SDL_MOUSEBUTTONUP, x + dx, y + dy);
}

void Hand(const std::atomic<bool>& done) {
    while (!done && !SDL_WasInit(SDL_INIT_VIDEO)) Sleep(10);
    Sleep(1500);  // the loader and the level's first frames
    const std::vector<std::vector<int>> strokes = {
        {270, 700, 0, -120, 8, 900}, {270, 700, 90, -60, 6, 600}, {270, 700, -100, 0, 5, 700},
        {270, 650, 0, 120, 8, 500},  {200, 500, 0, 0, 1, 80},     {270, 700, 40, -140, 10, 800},
    };
    for (std::size_t i = 0; i < strokes.size() && !done; ++i) {
        const std::vector<int>& s = strokes[i];
        Stroke(s[0], s[1], s[2], s[3], s[4], s[5]);
        Sleep(120 + 60 * int(i % 4));
        if (i == 2) {  // the player looks away for a moment
            Focus(false);
            Sleep(300);
            Focus(true);
        }
        if (i == 4) {  // and once for less than a frame: the game still pauses and saves
            Focus(false);
            Focus(true);
        }
    }
    Sleep(300);
    SDL_Event quit{};
    quit.type = SDL_QUIT;  // the player closes the window
    Push(quit);
}

}  // namespace

int main(int argc, char** argv) {
    std::atomic<bool> done{false};
    std::thread hand([&] { Hand(done); });
    const int status = game::RunScraper({argv + 1, argv + argc}, std::cout, std::cerr, &game::RunWindowed);
    done = true;
    hand.join();
    return status;
}

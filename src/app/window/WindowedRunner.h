#pragma once
// The windowed game: SDL window and input, OpenGL drawing, SDL_mixer sound and controller
// rumble around the same World as the headless runner.
//   - The clock is measured (clamped), except with --input or --screenshot, which imply the
//     fixed 1/60 s clock: a scripted run gives the same results as headless, and a
//     screenshot after N frames shows the same moment on every machine.
//   - Losing the focus pauses: the store commits, the clock stands still until it comes back
//     (scripted and --screenshot runs never pause, so they cannot stall).
//   - Closing the window (or Escape) quits; the scenes unload and the store is committed.
//   - --frames / --seconds end the run; --screenshot FILE writes the last frame as a PNG.

#include <iosfwd>

#include "app/CommandLine.h"

namespace game {

int RunWindowed(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace game

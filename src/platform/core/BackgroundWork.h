#pragma once
// BackgroundWork: where the engine's writers (the log, the progress store, the recording and
// analytics files of platform/files) and the local ad network do their work behind the frame.
//   - With worker threads (the desktop), each of them runs a thread of its own.
//   - Without (the browser page, built with PLATFORM_NO_THREADS, so that it needs no
//     cross-origin isolation and plays from any static host), only the frame's thread exists:
//     each of them registers a BackgroundStep instead, the frame loop calls RunBackgroundWork()
//     between frames, and a call that must have the work done (a flush, a destructor, a wait
//     for an answer) runs its own step at once.
// The work only writes what the game has already decided, or (the ad network) answers at game
// times the calls fix, so where it runs never changes a run on the fixed clock.
// Which form an object uses is chosen when it is made: WorkerThreads() at that moment.

#include <functional>

namespace platform {

// True when objects made now run their work on threads of their own. Always false in a build
// without threads; elsewhere true unless a test chose otherwise.
bool WorkerThreads();
// Chooses the form for objects made from now on; true is ignored in a build without threads.
// Frame thread only, while no worker object is alive (tests of the threadless form).
void UseWorkerThreads(bool threads);

// A step of pending work, run by RunBackgroundWork while the BackgroundStep lives. The step
// does what is due and returns; it never waits. Frame thread only.
class BackgroundStep {
public:
    explicit BackgroundStep(std::function<void()> step);
    ~BackgroundStep();
    BackgroundStep(const BackgroundStep&) = delete;
    BackgroundStep& operator=(const BackgroundStep&) = delete;

    void Run() const { step_(); }

private:
    std::function<void()> step_;
};

// Runs every live step once, in the order they were made.
void RunBackgroundWork();

}  // namespace platform

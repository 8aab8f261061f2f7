#pragma once
// The game clock, advanced once per frame by the World.

namespace platform {

struct GameTime {
    double time = 0.0;                 // seconds of game time since the world started
    float deltaTime = 0.0f;            // length of the current frame, seconds
    float fixedDeltaTime = 0.02f;      // length of one physics step, seconds
    long long frameCount = 0;          // frames begun so far (the first frame is 1)
    long long fixedStepCount = 0;      // physics steps run so far
    double fixedAccumulator = 0.0;     // frame time not yet consumed by physics steps

    // Longest frame a measured clock may report; a stall beyond it is cut short.
    static constexpr float kMaxDeltaTime = 0.1f;
    // The deterministic frame time of headless runs and scripted input.
    static constexpr float kFixedFrameTime = 1.0f / 60.0f;
};

// Where a world's frame times come from (see docs/determinism.md).
//   Fixed: headless runs, tests, scripted input and screenshots. Every frame is
//          kFixedFrameTime and a run is a function of its seed and input: work done on other
//          threads (asynchronous scene loads) is taken at frames the game decides, waiting for
//          the thread there in real time if need be.
//   Real:  the window played by hand. Frame times are measured, and work done on other
//          threads is taken at the first frame end after it is done.
enum class FrameClock { Fixed, Real };

}  // namespace platform

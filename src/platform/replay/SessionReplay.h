#pragma once
// SessionReplay: plays a recording (Recording.h) back into a world. Frame by frame it gives the
// recorded frame time, input and UI screen size, and as the world's OutsideTiming it answers
// every decision about other threads' work with the recorded one, so each result enters the
// game in the frame it did in the session (the sources wait for their workers to get there).

#include <cstddef>
#include <vector>

#include "platform/input/Input.h"
#include "platform/replay/Recording.h"
#include "platform/time/OutsideTiming.h"

namespace platform {

class World;

class SessionReplay : public InputSource, public OutsideTiming {
public:
    explicit SessionReplay(Recording recording) : recording_(std::move(recording)) {}
    // The world it plays into; before its first frame. Each frame sets its UI screen size.
    void Attach(World& world) { world_ = &world; }

    const Recording& recording() const { return recording_; }
    // Frames left to play.
    std::size_t framesLeft() const { return recording_.frames.size() - next_; }
    // The frame time of the next frame to play; framesLeft() must be above 0.
    float NextDeltaTime() const { return recording_.frames[next_].deltaTime; }

    void Sample(InputState& state, double time, long long frame) override;
    std::uint32_t Take(OutsideChannel channel, std::uint32_t ready) override;

private:
    Recording recording_;
    World* world_ = nullptr;
    std::size_t next_ = 0;           // the next frame to sample
    const RecordedFrame* current_ = nullptr;
    std::vector<bool> used_;         // outside decisions of current_ already answered
};

}  // namespace platform

#pragma once
// OutsideTiming: where a session decides the frames at which work finished off the game
// thread enters the game. On the real clock a worker's result is taken at the first frame
// boundary after it is done, so which frame that is depends on the machine. A session that
// is recorded notes every such decision with its frame number; a replay of it answers each
// decision from the recording, so the game sees the results in the same frames again.
//
// Each source asks once a frame at most, at its own fixed point of the frame, with what it has
// ready then; Take returns what the game takes there. The number's meaning is the channel's.

#include <cstdint>

namespace platform {

enum class OutsideChannel : std::uint8_t {
    SceneLoads = 1,  // end of frame: bit i set = pending asynchronous load i has been parsed
    AdEvents = 2,    // start of frame: how many of the ad network's finished events are delivered
    Focus = 3,       // between frames: 1 = the window lost the focus, 2 = it came back
};

class OutsideTiming {
public:
    virtual ~OutsideTiming() = default;
    // `ready` is what the source has finished now. A session in play takes it (and a recorded
    // one notes it); a replay returns the recorded value, which the source must wait for when it
    // has not got that far yet.
    virtual std::uint32_t Take(OutsideChannel channel, std::uint32_t ready) = 0;
};

}  // namespace platform

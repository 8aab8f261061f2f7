#pragma once
// A session's recording: what a session played by hand was made of, so that it can be played
// again exactly. The file is
//   "SCRAPER RECORDING 1\n", then the header (a varint length and JSON text: the build's
//   version, the seed, the store at the start and whatever else the session was started with),
//   then one record per frame, then an end record (a tag, a varint length and JSON text).
// A frame record keeps only what changed since the frame before: its first byte says which of
// frame time, pointer position, stick, screen size changed (each stored as the difference of
// its float bits to the one before, zigzag varint) and holds the pointer's held and pressed
// bits; frames that equal the one before (nothing changed, nothing pressed, no outside events)
// are counted in one run record. A played minute takes a few kilobytes to some tens.
//
// A file that ends early (the game was killed) reads up to its last whole frame, without end.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "platform/input/Input.h"
#include "platform/time/OutsideTiming.h"

namespace platform {

inline constexpr char kRecordingMagic[] = "SCRAPER RECORDING 1\n";

struct RecordedFrame {
    float deltaTime = 0.0f;    // what the frame's clock advanced by (after the clamp)
    InputState input;          // the input the frame sampled
    glm::vec2 screenSize{0.0f};// the UI's screen in pixels during the frame
    // The outside timing decisions taken from this frame's start until the next frame's
    // start, in the order they were taken.
    std::vector<std::pair<OutsideChannel, std::uint32_t>> outside;

    bool operator==(const RecordedFrame& o) const {
        return deltaTime == o.deltaTime && input.pointerHeld == o.input.pointerHeld &&
               input.pointerPressed == o.input.pointerPressed && input.pointerPosition == o.input.pointerPosition &&
               input.stickAxes == o.input.stickAxes && screenSize == o.screenSize && outside == o.outside;
    }
};

// Turns frames into record bytes, one after another.
class FrameEncoder {
public:
    // Appends the bytes of `frame` to `out` (a frame equal to the one before only counts into
    // the current run, written once the run ends).
    void Add(const RecordedFrame& frame, std::string& out);
    // Writes the run still open, if any.
    void EndRun(std::string& out);

private:
    RecordedFrame previous_;
    std::uint64_t run_ = 0;
};

// The header bytes of a recording: the magic line and `header`.
std::string EncodeRecordingHeader(const nlohmann::json& header);
// The end record's bytes.
std::string EncodeRecordingEnd(const nlohmann::json& end);

struct Recording {
    nlohmann::json header;
    std::vector<RecordedFrame> frames;
    std::optional<nlohmann::json> end;  // empty when the file ended early
};

// A file that is no recording, or whose header cannot be read; what() is one line.
struct RecordingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Recording DecodeRecording(const std::string& bytes, const std::string& name);
// Reads and decodes the file at `path`; throws RecordingError naming it.
Recording ReadRecording(const std::string& path);

}  // namespace platform

#pragma once
// SessionRecorder: records a session as it is played (see Recording.h). It stands between the
// world and the live input: every frame it samples the live input, and notes what the frame
// then runs on (its frame time, the input, the UI's screen size); as the world's OutsideTiming
// it takes what other threads have finished and notes each decision with its frame. The bytes
// go to a BackgroundFile about once a second, so the frame never waits on disk.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/files/BackgroundFile.h"
#include "platform/input/Input.h"
#include "platform/replay/Recording.h"
#include "platform/time/OutsideTiming.h"

namespace platform {

class World;

class SessionRecorder : public InputSource, public OutsideTiming {
public:
    // Starts the file at `path` with `header`; `live` is sampled every frame.
    SessionRecorder(const std::string& path, const nlohmann::json& header, InputSource& live, Log& log);
    // The world whose frames are recorded; before its first frame.
    void Attach(const World& world) { world_ = &world; }

    void Sample(InputState& state, double time, long long frame) override;
    std::uint32_t Take(OutsideChannel channel, std::uint32_t ready) override;

    // Between frames: hands the bytes to the file's writer about once a second.
    void AfterFrame();
    // Hands the frames before the current one to the file's writer now, without waiting (a bug
    // report is packed); WaitForFile, from any thread, waits until they are in the file.
    void HandOver();
    void WaitForFile();
    // Ends the recording with `end` (what the session ended with) and waits for the file.
    void Finish(const nlohmann::json& end);

    const std::string& path() const { return path_; }
    long long frames() const { return frames_; }

private:
    void EndFrame();

    std::string path_;
    InputSource& live_;
    const World* world_ = nullptr;
    BackgroundFile file_;
    FrameEncoder encoder_;
    RecordedFrame current_;
    bool inFrame_ = false;  // current_ holds a frame not yet encoded
    long long frames_ = 0;
    std::string pending_;   // encoded bytes not yet handed to the file
    bool finished_ = false;
};

}  // namespace platform

#pragma once
// Recordings of the sessions played in the window or the page, and their replay.
//   - Every such session writes recordings/session-<start time>.rec in the data directory (see
//     platform/replay/Recording.h): the build's version, the seed, the start scene, the ad
//     network's settings, the store and remote_config.json as they were at the start, then per
//     frame the frame time, the input and the screen size, and the frames at which other
//     threads' work (scene loads, ad events) and focus changes entered the game; at the end the
//     frame count, the player's position and the store. The newest five are kept.
//   - `scraper --replay FILE [--headless]` plays one on a fresh copy of its start: the store and
//     remote_config.json in a new temporary data directory (or an empty --data-dir), the same
//     seed, scene and ad settings, and says whether it ended as the session did. A recording of
//     another build is refused in one line.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "platform/time/GameTime.h"

namespace platform {
class InputSource;
class Log;
class ProgressStore;
class SessionRecorder;
class SessionReplay;
class World;
}  // namespace platform

namespace game {

inline constexpr char kRecordingsDir[] = "recordings";
constexpr int kRecordingsKept = 5;
// The values of OutsideChannel::Focus.
constexpr std::uint32_t kFocusLost = 1;
constexpr std::uint32_t kFocusBack = 2;

// Where the vehicle is, or nothing when the scene has none.
std::optional<glm::vec3> PlayerPosition(const platform::World& world);
// What a session ended with: its frames, the player's position and the store.
nlohmann::json SessionEnd(long long frames, const std::optional<glm::vec3>& player, const platform::ProgressStore& store);

// Starts the recording of a session in `line.dataDir`/recordings (removing the oldest beyond the
// newest kRecordingsKept - 1), sampling `live`; null, with a log line, when it cannot be written.
std::unique_ptr<platform::SessionRecorder> StartRecorder(const CommandLine& line, const platform::ProgressStore& store,
                                                         platform::FrameClock clock, platform::InputSource& live,
                                                         platform::Log& log);
// The newest recording in `dataDir`, or "" when there is none.
std::string NewestRecording(const std::string& dataDir);

// A replay about to run: the command line it plays with, the recording and its clock.
struct ReplayStart {
    CommandLine line;
    std::unique_ptr<platform::SessionReplay> replay;
    platform::FrameClock clock = platform::FrameClock::Real;
    std::string tempDir;  // the data directory made for it ("" for a --data-dir); removed after
    ~ReplayStart();
};
// Reads `given.replayFile` and lays out the session's start; throws std::runtime_error with one
// line (another build's recording, not a recording, a --data-dir that holds a store).
std::unique_ptr<ReplayStart> PrepareReplay(const CommandLine& given);
// Frames the replay plays: the recording's, or fewer with --frames / --seconds.
long long ReplayFrames(const ReplayStart& start);
// Compares the end of the replay with the session's, one line on `err`; returns `status`, or
// kExitRunFailed when it was 0 and they differ.
int CheckReplayEnd(const ReplayStart& start, long long frames, const std::optional<glm::vec3>& player,
                   const platform::ProgressStore& store, std::ostream& err, int status);

// `scraper --replay FILE --headless`.
int RunReplayHeadless(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace game

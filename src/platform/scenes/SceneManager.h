#pragma once
// The scene list and loading by index. assets/scenes/list.json names the scene files in
// order: {"scenes": ["boot.json", "loader.json", "level1.json", ...]} (0 boot, 1 loader,
// 2 and up the levels). A scene's name is its file name without ".json".
//
// A failed load (index out of range, unreadable or bad file) writes one line to the log
// and keeps the current scene; the error is also returned or kept in the load's handle.

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/scenes/SceneFile.h"
#include "platform/scenes/SceneStage.h"
#include "platform/time/GameTime.h"

namespace platform {

class Log;

// Shared state of one asynchronous load. The file is read and parsed on a worker thread
// (without worker threads: on the frame's thread, at the frame end the parse is due)
// while `progress` runs 0..0.9; the scene is built and activated on the main thread at the
// end of a frame once `allowSceneActivation` is true; `progress` is then 1 and `isDone` true.
//
// When the parse counts as done depends on the world's clock (docs/determinism.md):
//   FrameClock::Real   at the first frame end after the worker has finished (a recorded
//                      session notes that frame, and its replay takes the parse there, waiting
//                      for the worker if need be; see OutsideTiming.h); `progress` follows the
//                      worker (0..0.45 reading the file, 0.9 parsed).
//   FrameClock::Fixed  at the end of the SceneManager::kFixedClockLoadFrames-th frame after
//                      the request, never earlier or later: a worker that finished sooner is
//                      held until then, a slower one is waited for there in real time.
//                      `progress` is 0.9 * k / kFixedClockLoadFrames after the k-th frame end,
//                      then 0.9 once parsed. A bad file fails at that frame end too.
// So on the fixed clock a load requested during frame F activates (if allowed) at the end of
// frame F + kFixedClockLoadFrames - 1, however fast the machine.
struct AsyncLoad {
    std::atomic<float> progress{0.0f};
    std::atomic<bool> allowSceneActivation{true};
    std::atomic<bool> isDone{false};
    // True when the load failed (the current scene stays); `error` then holds the line.
    std::atomic<bool> failed{false};
    std::string error;  // read it on the main thread once `failed` is true
    int sceneIndex = -1;
};

class SceneManager {
public:
    // Frame ends an asynchronous load takes on the fixed clock (half a second of game time).
    static constexpr int kFixedClockLoadFrames = 30;

    // Scenes are read from `assetsDir`/scenes and go live through `stage`; failures go to `log`.
    SceneManager(SceneStage& stage, Log& log, std::string assetsDir, FrameClock clock);
    ~SceneManager();

    // The active scene's index in the list (-1 for a scene built in code).
    int GetActiveSceneIndex() const;
    // Number of scenes in the list (0 when the list cannot be read; listError() says why).
    int sceneCount() const;
    // The file of scene `index` (a path under the assets folder), or "" out of range.
    std::string ScenePath(int index) const;

    // Reads and parses scene `index` now; the scene is replaced at the end of the frame (at
    // once between frames). False when the index or the file is bad (logged; lastError()).
    bool LoadScene(int index);
    // Starts reading scene `index` off the main thread; see AsyncLoad. An index out of range
    // gives a handle that has failed already.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int index);
    // Loads scene `index` and makes it active before returning (between frames only, e.g. at
    // start-up). Throws SceneLoadError with the one-line message; the current scene stays.
    void LoadSceneNow(int index);

    // The last load error ("" after a successful load).
    const std::string& lastError() const { return lastError_; }
    const std::string& listError() const;

    // Reads the scene list from another file (tests and tools); the scene files are then
    // looked up beside it.
    void UseSceneList(const std::string& listPath);

    // End of frame (called by the World): activates the asynchronous loads that are ready.
    void EndOfFrame();

private:
    void ReadList() const;
    std::string SceneName(int index) const;
    bool CheckIndex(int index, const char* operation);
    void Request(int index, std::shared_ptr<const SceneDocument> doc, std::shared_ptr<AsyncLoad> async);
    void Failed(const std::string& message, AsyncLoad* async);
    // Frees a built scene's document on a worker: it is many small blocks, and letting them go
    // is no work for the frame (nothing the game sees depends on it).
    void Dispose(std::shared_ptr<const SceneDocument> doc);

    struct Pending {
        std::shared_ptr<AsyncLoad> load;
        std::future<SceneDocument> parsing;
        std::shared_ptr<const SceneDocument> parsed;  // set once the parse counts as done
        int framesEnded = 0;                           // fixed clock: frame ends since the request
        bool due = false;                              // real clock: the parse is taken at this frame end
    };
    // Real clock: how many of the first pending loads one frame end considers.
    static constexpr size_t kMaxLoadsTakenAtOnce = 32;

    // Fixed clock: counts one more frame end for `p` and sets its progress from the count.
    static void CountFrameEnd(Pending& p);
    // Real clock: marks the loads whose parse is taken at this frame end: those the worker has
    // finished, as the world's OutsideTiming decides (a replay takes them at the recorded frame).
    void MarkFinishedParses();
    // Whether `p`'s parse counts as done at this frame end (see AsyncLoad).
    bool ParseDue(const Pending& p) const;
    // Takes the worker's result (waiting for it if need be); false when the load failed, which
    // is then reported and dropped from pending_ (index `i`).
    bool TakeParsed(size_t i);

    SceneStage& stage_;
    Log& log_;
    std::string assetsDir_;
    FrameClock clock_;
    mutable bool listRead_ = false;
    mutable std::string listPath_;
    mutable std::vector<std::string> files_;  // full paths, in list order
    mutable std::string listError_;
    std::string lastError_;
    std::vector<Pending> pending_;
    std::future<void> disposal_;  // the last Dispose (waited for by the next, and on destruction)
};

}  // namespace platform

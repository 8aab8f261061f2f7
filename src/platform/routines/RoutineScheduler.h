#pragma once
// Runs timed routines and delayed calls; the World resumes the due ones in step 4, after
// Update. Both live in one list in start order, so due ones resume in the order they began.
// A wait that begins during a resumption pass (a routine started, or a call delayed, from
// inside another routine or delayed call) is first looked at in the next frame's pass.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/routines/Routine.h"

namespace platform {

class Component;
struct GameTime;
class Log;

class RoutineScheduler {
public:
    // Waits are timed against `time`; a routine that throws is reported to `log`.
    RoutineScheduler(const GameTime& time, Log& log) : time_(time), log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `routine` for `owner` at once up to its first wait, then keeps it until it ends.
    // On an inactive object the routine is dropped unrun, with an error line in the log.
    void Start(Component& owner, Routine routine);
    // Calls `fn` once, `delaySeconds` of game time from now, unless `owner` is stopped first.
    void Invoke(Component& owner, std::function<void()> fn, float delaySeconds);
    // Resumes the routines and delayed calls whose wait is over at game time `now`.
    void ResumeDue(double now);
    // Stops every routine and delayed call owned by `owner` (deactivated or destroyed). A
    // routine that stops itself this way runs on to its next wait and is then destroyed.
    void StopAll(Component& owner);
    // Number of routines and delayed calls still waiting (of `owner`, or of everyone).
    size_t PendingCount(const Component* owner = nullptr) const;

private:
    struct Entry {
        Ref<Component> owner;
        Routine::Handle routine;     // null for a delayed call
        std::function<void()> call;  // the delayed call
        bool waitsFrame = false;     // waits for frame `frame`, not for time `deadline`
        double deadline = 0.0;       // game time at which the wait is over
        long long frame = 0;         // first frame in which a NextFrame wait is over
        bool running = false;        // being resumed right now
        bool over = false;           // ended or stopped: removed at the next clean-up
    };

    bool Admit(Component& owner, const char* what);
    bool IsDue(const Entry& e, double now) const;
    void Resume(size_t index);
    void RunCall(size_t index);
    void FileWait(Entry& e, const Routine::WaitRequest& request);
    void Finish(size_t index);
    void CleanUp();

    const GameTime& time_;
    Log& log_;
    std::vector<Entry> entries_;  // start order; indices stay valid while busy_ > 0
    int busy_ = 0;                // nesting of resumptions and passes under way
};

}  // namespace platform

/*
 * Start runs a routine at once up to its first wait and files that wait in its entry; Invoke only
 * files a call. ResumeDue later runs what has come due. Since user code may start or stop routines
 * at any point, entries are addressed by index, stopped ones are only marked over, and busy_ holds
 * back CleanUp until no pass or resumption is under way.
 */
#include "platform/routines/RoutineScheduler.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/core/Component.h"
#include "platform/log/Log.h"
#include "platform/time/GameTime.h"

namespace platform {

// A finished nested routine makes its parent the leaf again and continues it directly, within the
// same resumption. The outermost has no continuation, so control returns to Resume, which finds it
// done.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (!p.continuation) return std::noop_coroutine();
    p.root->leaf = p.continuation;
    return p.continuation;
}

// Links the child to the outermost routine before it runs, so its waits are filed there. If A
// awaits B and B awaits C, the root is A and the leaf is C; when C ends, the leaf is B again.
std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& c = child.promise();
    c.root = parent.promise().root;
    c.continuation = parent;
    c.root->leaf = child;
    return child;
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrows the current exception only to learn its message.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    // The name is read from the root, the only promise that Start gives one.
    std::fprintf(stderr, "fatal: uncaught exception in a routine of %s: %s\n", root->owner.c_str(), what.c_str());
    std::terminate();
}

RoutineScheduler::~RoutineScheduler() {
    ++busy_;
    // The size is read again each turn, as destroying a frame may add entries.
    for (size_t i = 0; i < entries_.size(); ++i) Finish(i);
}

bool RoutineScheduler::Admit(Component& owner, const char* what) {
    if (owner.gameObject().activeInHierarchy()) {
        // StopAll skips components without this mark, so it must be set before an entry is added.
        owner.hadRoutines_ = true;
        return true;
    }
    log_.Error(std::string(what) + " on inactive object \"" + owner.gameObject().name() + "\": it does not run");
    return false;
}

void RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    if (!Admit(owner, "StartRoutine")) {
        // Release took the frame away from the Routine, so nobody else would destroy it.
        h.destroy();
        return;
    }
    h.promise().leaf = h;
    h.promise().owner = "object \"" + owner.gameObject().name() + "\"";
    Entry e;
    e.owner = Ref<Component>(&owner);
    e.routine = h;
    entries_.push_back(std::move(e));
    Resume(entries_.size() - 1);
    CleanUp();
}

void RoutineScheduler::Invoke(Component& owner, std::function<void()> fn, float delaySeconds) {
    if (!fn || !Admit(owner, "Invoke")) return;
    Entry e;
    e.owner = Ref<Component>(&owner);
    e.call = std::move(fn);
    // A negative delay counts as 0. Even then the call waits for a ResumeDue pass and does not run
    // here.
    e.deadline = time_.time + std::max(delaySeconds, 0.0f);
    entries_.push_back(std::move(e));
}

void RoutineScheduler::ResumeDue(double now) {
    ++busy_;
    // Entries added during this pass lie beyond n and are first looked at in the next one.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.over || e.running) continue;
        // A destroyed or deactivated owner ends the entry for good; activating the object again
        // does not bring it back.
        if (!e.owner || !e.owner->gameObject().activeInHierarchy()) {
            Finish(i);
            continue;
        }
        if (!IsDue(e, now)) continue;
        if (e.routine) Resume(i);
        else RunCall(i);
    }
    --busy_;
    CleanUp();
}

bool RoutineScheduler::IsDue(const Entry& e, double now) const {
    if (e.waitsFrame) return time_.frameCount >= e.frame;
    // The small tolerance lets a deadline missed only by rounding count as reached.
    return now + 1e-9 >= e.deadline;
}

void RoutineScheduler::Resume(size_t index) {
    Routine::Handle h = entries_[index].routine;
    Routine::promise_type& root = h.promise();
    // Clears the last wait so that it cannot be filed a second time.
    root.request = {};
    entries_[index].running = true;
    ++busy_;
    // Resumes the innermost routine, not the root, which may be suspended waiting for it. Control
    // comes back at the next wait or at the end.
    root.leaf.resume();
    --busy_;
    Entry& e = entries_[index];  // the list may have grown meanwhile
    e.running = false;
    // `over` is set here if the routine was stopped while it ran; its frame can be destroyed only
    // now that it is suspended.
    if (h.done() || e.over) {
        Finish(index);
        return;
    }
    FileWait(e, root.request);
}

void RoutineScheduler::RunCall(size_t index) {
    // The function is moved out and the entry marked over first, so `fn` may stop its owner's
    // routines or add entries without affecting the call in progress.
    std::function<void()> fn = std::move(entries_[index].call);
    entries_[index].over = true;
    ++busy_;
    fn();
    --busy_;
}

void RoutineScheduler::FileWait(Entry& e, const Routine::WaitRequest& request) {
    const GameTime& t = time_;
    e.waitsFrame = request.kind == Routine::WaitRequest::Kind::NextFrame;
    // Both limits are filled in, but IsDue reads just one. A NextFrame wait filed in frame 10 is
    // due from frame 11; WaitSeconds{0.5f} filed at time 2.0 is due at 2.5.
    e.frame = t.frameCount + 1;
    e.deadline = t.time + std::max(request.seconds, 0.0f);
}

// Marks the entry over and destroys its frame (unless it is running: then Resume does it
// once the routine reaches its next wait).
void RoutineScheduler::Finish(size_t index) {
    Entry& e = entries_[index];
    e.over = true;
    if (e.running) return;
    // Everything is moved out of the entry before anything is destroyed, because a destructor may
    // grow the list and leave `e` dangling.
    Routine::Handle h = std::exchange(e.routine, {});
    std::function<void()> call = std::move(e.call);
    e.owner.Reset();
    ++busy_;  // a destructor in the frame may start or stop routines
    if (h) h.destroy();
    call = nullptr;
    --busy_;
}

void RoutineScheduler::StopAll(Component& owner) {
    if (!owner.hadRoutines_) return;  // a floor piece never has any: its teardown skips the search
    ++busy_;
    // Entries that destructors add for this owner during the loop are reached and stopped too. A
    // routine that stops its own component is only marked, and runs on to its next wait.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].over && entries_[i].owner.Get() == &owner) Finish(i);
    --busy_;
    CleanUp();
}

void RoutineScheduler::CleanUp() {
    // Erasing shifts the indices that running passes still use, so it waits for the outermost one
    // to end.
    if (busy_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.over && !e.running; }),
                   entries_.end());
}

size_t RoutineScheduler::PendingCount(const Component* owner) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        // A null owner counts the entries of all components.
        return !e.over && (!owner || e.owner.Get() == owner);
    }));
}

// Component's routine operations (declared in platform/core/Component.h) live with the scheduler.
void Component::StartRoutine(Routine routine) { service<RoutineScheduler>().Start(*this, std::move(routine)); }
void Component::StopAllRoutines() { service<RoutineScheduler>().StopAll(*this); }
void Component::Invoke(std::function<void()> fn, float delaySeconds) {
    service<RoutineScheduler>().Invoke(*this, std::move(fn), delaySeconds);
}

}  // namespace platform

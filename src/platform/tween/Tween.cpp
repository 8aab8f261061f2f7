/*
 * Plays tweens and sequences from a time since their start, not from a step length. DriveTween
 * turns that time into an eased fraction and gives it to the track, or for a sequence to
 * DriveSequence, which turns it back into seconds and drives the due child tweens through
 * DriveTween again. Callbacks may kill or complete the very tween being played, so over() is
 * tested again after a step has run, and `finished` is set before the last callbacks, which makes
 * a nested Complete() do nothing.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/TweenState.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
// Float sums of frame times fall a hair short of round durations.
constexpr double kTimeEpsilon = 1e-6;

float InOut(float t, float (*in)(float)) { return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f; }
float Quad(float t) { return t * t; }
float Cubic(float t) { return t * t * t; }
float Sine(float t) { return 1.0f - std::cos(t * kPi * 0.5f); }
// Negative for t below about 0.63, dipping to about -0.1; the out form therefore passes 1 before
// it settles.
float Back(float t) { return (kBack + 1.0f) * t * t * t - kBack * t * t; }
float BackInOut(float t) {
    // The larger constant doubles the dip to about 0.2, because InOut halves it again.
    constexpr float c = kBack * 1.525f;
    return t * t * ((c + 1.0f) * t - c);
}

double StepSpan(const TweenState::Step& step) {
    switch (step.kind) {
        // Length() leaves out a tween's own delay, so it is added here.
        case TweenState::Step::Kind::Tween: return step.tween->delay + step.tween->Length();
        case TweenState::Step::Kind::Interval: return step.length;
        case TweenState::Step::Kind::Callback: return 0.0;
    }
    return 0.0;
}

bool TargetLost(TweenState& s) {
    if (s.target) return false;
    KillTween(s);
    return true;
}

void RunCompletion(TweenState& s) {
    // Moved out first, so the action can run only once and no longer depends on the state while it
    // runs.
    std::function<void()> action = std::move(s.onComplete);
    s.onComplete = nullptr;
    if (action) action();
}

void RunUpdate(TweenState& s) {
    if (s.onUpdate) s.onUpdate();
}

void RunStepCallback(TweenState::Step& step) {
    // Marked before the call: a callback that completes its own sequence would otherwise run this
    // step again. `step` is not touched after the call, since appending may move the vector's
    // elements.
    step.done = true;
    std::function<void()> callback = std::move(step.callback);
    step.callback = nullptr;
    if (callback) callback();
}

void Begin(TweenState& s) {
    if (s.started) return;
    s.started = true;
    if (s.track) s.track->Capture();
}

// Finishes every step not yet done, in order; false when a callback stopped the sequence.
bool FinishSteps(TweenState& seq) {
    // The size is read again on each pass, so steps appended by a callback are finished too.
    for (size_t i = 0; i < seq.steps.size(); ++i) {
        TweenState::Step& step = seq.steps[i];
        if (step.done) continue;
        if (step.kind == TweenState::Step::Kind::Callback) RunStepCallback(step);
        else if (step.kind == TweenState::Step::Kind::Tween) CompleteTween(*std::shared_ptr<TweenState>(step.tween));
        seq.steps[i].done = true;  // by index: a callback may have appended steps
        if (seq.over()) return false;
    }
    return true;
}

void DriveSequence(TweenState& seq, float eased, bool atEnd) {
    if (atEnd) {
        // False also covers a callback that completed this sequence itself; that inner call has
        // already run the completion action.
        if (!FinishSteps(seq)) return;
    } else {
        // The ease bends the timeline: in a 2 second sequence with InQuad, halfway through gives
        // 0.25, so the steps are played at 0.5 seconds.
        const double t = eased * seq.Length();
        for (size_t i = 0; i < seq.steps.size(); ++i) {
            TweenState::Step& step = seq.steps[i];
            if (step.done || t + kTimeEpsilon < step.at) continue;
            if (step.kind == TweenState::Step::Kind::Callback) RunStepCallback(step);
            else if (step.kind == TweenState::Step::Kind::Interval) step.done = t + kTimeEpsilon >= step.at + step.length;
            else {
                // The copy keeps the child alive if its callbacks make `steps` reallocate.
                const std::shared_ptr<TweenState> tween = step.tween;
                DriveTween(*tween, t - step.at);
                seq.steps[i].done = tween->over();  // by index: a callback may have appended steps
            }
            if (seq.over()) return;
        }
    }
    if (atEnd) seq.finished = true;
    RunUpdate(seq);
    if (atEnd && !seq.killed) RunCompletion(seq);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Both ends are exact for every ease; only between them can the Back eases leave 0 to 1.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return Quad(t);
        case Ease::OutQuad: return 1.0f - Quad(1.0f - t);
        case Ease::InOutQuad: return InOut(t, Quad);
        case Ease::InCubic: return Cubic(t);
        case Ease::OutCubic: return 1.0f - Cubic(1.0f - t);
        case Ease::InOutCubic: return InOut(t, Cubic);
        case Ease::InSine: return Sine(t);
        case Ease::OutSine: return 1.0f - Sine(1.0f - t);
        case Ease::InOutSine: return InOut(t, Sine);
        case Ease::InBack: return Back(t);
        case Ease::OutBack: return 1.0f - Back(1.0f - t);
        case Ease::InOutBack: return InOut(t, BackInOut);
    }
    return t;
}

double TweenState::Length() const {
    // With no steps, `duration` is 0 for a new sequence and the saved length for one that
    // ReleaseTween has emptied.
    if (kind == Kind::Tween || steps.empty()) return duration;
    double end = 0.0;
    // The maximum matters because a joined step can outlast the others: steps of 1 and 3 seconds
    // that start together give 3.
    for (const Step& step : steps) end = std::max(end, step.at + StepSpan(step));
    return end;
}

void DriveTween(TweenState& s, double t) {
    if (s.over() || TargetLost(s)) return;
    // Returning before Begin means the start value is read only once the delay has passed.
    if (t + kTimeEpsilon < s.delay) return;
    Begin(s);
    const double length = s.Length();
    const double local = t - s.delay;
    // Testing for zero length first also avoids the division below. With delay 0.5 and duration 1,
    // t = 1.2 gives local 0.7, which OutQuad eases to 0.91.
    const bool atEnd = length <= 0.0 || local + kTimeEpsilon >= length;
    const float linear = atEnd ? 1.0f : static_cast<float>(local / length);
    const float eased = Evaluate(s.ease, linear);
    if (s.kind == TweenState::Kind::Sequence) {
        DriveSequence(s, eased, atEnd);
        return;
    }
    s.track->Apply(eased, atEnd);
    if (atEnd) s.finished = true;
    RunUpdate(s);
    if (atEnd && !s.killed) RunCompletion(s);
}

void CompleteTween(TweenState& s) {
    if (s.over() || TargetLost(s)) return;
    // The delay is ignored here, but the start value is still captured if the tween had not begun.
    Begin(s);
    if (s.kind == TweenState::Kind::Sequence) {
        DriveSequence(s, 1.0f, true);
        return;
    }
    s.track->Apply(1.0f, true);
    s.finished = true;
    RunUpdate(s);
    if (!s.killed) RunCompletion(s);
}

void KillTween(TweenState& s) {
    if (s.over()) return;
    s.killed = true;
    // Children that are already over keep their state, because the recursive call returns at once.
    for (TweenState::Step& step : s.steps)
        if (step.tween) KillTween(*step.tween);
}

void ReleaseTween(TweenState& s) {
    // Saved before the steps go, so that Duration() on a remaining handle still gives the
    // sequence's length.
    s.duration = static_cast<float>(s.Length());
    std::vector<TweenState::Step> steps = std::move(s.steps);
    s.steps.clear();
    s.onComplete = nullptr;
    s.onUpdate = nullptr;
    s.track.reset();
    for (TweenState::Step& step : steps)
        if (step.tween) ReleaseTween(*step.tween);
}

Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (state_) state_->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    if (state_ && !state_->over()) state_->onComplete = std::move(action);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> action) {
    if (state_ && !state_->over()) state_->onUpdate = std::move(action);
    return *this;
}

void Tween::Complete() {
    if (!state_) return;
    std::shared_ptr<TweenState> keep = state_;  // a callback may drop this handle
    CompleteTween(*keep);
}

void Tween::Kill() {
    if (state_) KillTween(*state_);
}

// The target is tested as well, because its loss is turned into a kill only when the tween is next
// driven.
bool Tween::IsActive() const { return state_ && !state_->over() && state_->target; }

float Tween::Duration() const { return state_ ? static_cast<float>(state_->Length()) : 0.0f; }

namespace {

// A step joins a sequence only once, and only while both are playing.
bool CanAdd(const std::shared_ptr<TweenState>& seq, const Tween& tween) {
    const auto& child = tween.state();
    // The parent test keeps a tween from being driven by two sequences, and the last test keeps a
    // sequence from containing itself.
    return seq && !seq->over() && child && !child->over() && !child->parent && child != seq;
}

void Adopt(TweenState& seq, const std::shared_ptr<TweenState>& child, double at) {
    // A set parent makes TweenManager::Update skip the tween and drop it from its list; the step
    // added below then keeps it alive.
    child->parent = &seq;
    // A tween that had already played starts over, reading a new start value when its step comes.
    child->started = false;
    child->elapsed = 0.0;
    seq.steps.push_back({TweenState::Step::Kind::Tween, at, child, nullptr, 0.0, false});
    seq.lastStart = at;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    // Starts at the end of the longest step so far, not just of the last one added.
    if (CanAdd(state_, tween)) Adopt(*state_, tween.state(), state_->Length());
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    // After appending A of 1 second and B of 2 seconds, a joined tween starts at 1, together with
    // B.
    if (CanAdd(state_, tween)) Adopt(*state_, tween.state(), state_->lastStart);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (!state_ || state_->over()) return *this;
    // A tween of 0.5 seconds with a delay of 0.2 in front puts the callback at 0.7.
    const double at = state_->Length();
    state_->steps.push_back({TweenState::Step::Kind::Callback, at, nullptr, std::move(callback), 0.0, false});
    state_->lastStart = at;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!state_ || state_->over()) return *this;
    const double at = state_->Length();
    state_->steps.push_back({TweenState::Step::Kind::Interval, at, nullptr, nullptr, std::max(seconds, 0.0f), false});
    // A tween joined after this starts with the pause, not after it.
    state_->lastStart = at;
    return *this;
}

}  // namespace platform

#pragma once
// The inside of a tween or sequence, shared by the handles and the TweenManager. Only the
// tween library includes this header.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace platform {

// What a tween animates: reads its start value once, then sets the value for an eased
// fraction (`atEnd` at the last step, where the exact end value is set).
class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    virtual void Capture() = 0;
    virtual void Apply(float eased, bool atEnd) = 0;
};

struct TweenState {
    enum class Kind { Tween, Sequence };
    struct Step {
        enum class Kind { Tween, Callback, Interval };
        Kind kind = Kind::Tween;
        double at = 0.0;                    // start within the sequence, seconds
        std::shared_ptr<TweenState> tween;  // Kind::Tween
        std::function<void()> callback;     // Kind::Callback
        double length = 0.0;                // Kind::Interval
        bool done = false;                  // the callback ran, or the tween is over
    };

    Kind kind = Kind::Tween;
    Ref<Object> target;
    std::unique_ptr<TweenTrack> track;  // Kind::Tween
    std::vector<Step> steps;            // Kind::Sequence, in the order they were added
    double lastStart = 0.0;             // where the last added step starts (for Join)
    float duration = 0.0f;              // Kind::Tween; a sequence's is the end of its last step
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    double elapsed = 0.0;        // top level: seconds advanced so far, delay included
    TweenState* parent = nullptr;  // the sequence that drives this tween, if any
    bool started = false;        // the start value has been read
    bool finished = false;
    bool killed = false;         // killed, or dropped with its target

    bool over() const { return finished || killed; }
    double Length() const;  // duration of a tween; end of the last step of a sequence
};

// Plays `s` at `t` seconds from its start (its delay included): applies the value, runs
// the step callbacks passed and, at the end, the completion action.
void DriveTween(TweenState& s, double t);
// Jumps `s` to its end (see Tween::Complete).
void CompleteTween(TweenState& s);
// Stops `s` (and the steps of a sequence) where it is, with no callbacks.
void KillTween(TweenState& s);
// Frees the callbacks and steps of a tween that is over (none of them may be running), so
// that a callback holding a handle to its own tween does not keep it alive.
void ReleaseTween(TweenState& s);

}  // namespace platform

#pragma once
// Tweens and sequences: animations of a position, rotation, scale, colour or number over a
// duration in seconds, with an ease and optional callbacks. Made by the TweenManager
// (world.tweens()); a Tween is a small handle and may be copied, kept or dropped: the tween
// runs either way. A handle to a finished or killed tween does nothing.
//
//   world.tweens().LocalJump(piece.transform(), slot, 2.0f, 1, 0.5f)
//       .SetEase(Ease::Linear)
//       .OnComplete([self = Ref(this)] { if (self) self->Landed(); });
//
// Every tween has a target object; when it is destroyed the tween is dropped silently, with
// no callbacks. A tween of duration 0 takes effect at the next tween update (step 4 of the
// frame). The default ease is OutQuad.

#include <functional>
#include <memory>

namespace platform {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
};

// The eased fraction for a linear fraction t in [0, 1].
float Evaluate(Ease ease, float t);

struct TweenState;

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

    Tween& SetEase(Ease ease);
    // Waits `seconds` before starting (a delay in front of the tween).
    Tween& SetDelay(float seconds);
    // Runs once when the tween reaches its end (also through Complete()).
    Tween& OnComplete(std::function<void()> action);
    // Runs after every update of the tween's value.
    Tween& OnUpdate(std::function<void()> action);

    // Jumps to the end: a sequence runs the callbacks of every step not yet finished, in
    // order, then its completion action. Does nothing on a finished or killed tween.
    void Complete();
    // Stops where it is, with no callbacks.
    void Kill();
    // True while it has neither finished nor been killed (nor lost its target).
    bool IsActive() const;
    float Duration() const;

    const std::shared_ptr<TweenState>& state() const { return state_; }

protected:
    std::shared_ptr<TweenState> state_;
};

// A sequence plays its steps one after another; a joined step starts with the previous one.
// A tween put into a sequence is driven by the sequence only (its own delay counts inside
// its step); a tween already finished, killed or in another sequence is not added. A step
// whose target is destroyed is skipped; a sequence whose own target is destroyed is dropped.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<TweenState> state) : Tween(std::move(state)) {}

    // Adds `tween` after everything added so far.
    Sequence& Append(Tween tween);
    // Adds `tween` to start together with the previous step.
    Sequence& Join(Tween tween);
    // Adds a step callback after everything added so far.
    Sequence& AppendCallback(std::function<void()> callback);
    // Adds a pause of `seconds` after everything added so far.
    Sequence& AppendInterval(float seconds);

    // A sequence plays linearly unless given an ease, which then bends its whole timeline.
    Sequence& SetEase(Ease ease) { Tween::SetEase(ease); return *this; }
    Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    Sequence& OnComplete(std::function<void()> action) { Tween::OnComplete(std::move(action)); return *this; }
    Sequence& OnUpdate(std::function<void()> action) { Tween::OnUpdate(std::move(action)); return *this; }
};

}  // namespace platform

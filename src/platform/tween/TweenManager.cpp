/*
 * Supplies the tracks that read and write animated values, and owns the list of running tweens.
 * The factory methods put a track into a new TweenState, list it in active_ and return a handle;
 * Update adds the frame time to a top-level tween's `elapsed` and calls DriveTween, which has the
 * track capture its start before the first Apply. A tween adopted by a sequence leaves the list at
 * the end of the next Update and lives on in its step. Callbacks can add tweens while the list is
 * being walked, so those loops use an index and a count taken beforehand.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Transform.h"
#include "platform/tween/TweenState.h"

namespace platform {

namespace {

constexpr float kHalfTurn = 3.14159265358979f;  // radians

// Position, local position or local scale of a transform.
class VectorTrack : public TweenTrack {
public:
    enum class Property { Position, LocalPosition, LocalScale };
    VectorTrack(Transform& t, Property property, glm::vec3 to) : t_(&t), property_(property), to_(to) {}
    void Capture() override { from_ = Read(); }
    // The end value is written as given, free of rounding. Before that, Back eases can pass
    // fractions outside 0 to 1, and mix then extrapolates.
    void Apply(float eased, bool atEnd) override { Write(atEnd ? to_ : glm::mix(from_, to_, eased)); }

private:
    glm::vec3 Read() const {
        switch (property_) {
            case Property::Position: return t_->position();
            case Property::LocalPosition: return t_->localPosition();
            case Property::LocalScale: return t_->localScale();
        }
        return {};
    }
    void Write(glm::vec3 v) const {
        switch (property_) {
            case Property::Position: t_->SetPosition(v); break;
            case Property::LocalPosition: t_->SetLocalPosition(v); break;
            case Property::LocalScale: t_->SetLocalScale(v); break;
        }
    }

    // Used without a check: the factories make the same transform the tween's target, and
    // DriveTween and CompleteTween drop a tween with a lost target before they touch its track. A
    // new factory must keep this pairing.
    Ref<Transform> t_;
    Property property_;
    glm::vec3 from_{0.0f};
    glm::vec3 to_;
};

class LocalYTrack : public TweenTrack {
public:
    LocalYTrack(Transform& t, float to) : t_(&t), to_(to) {}
    void Capture() override { from_ = t_->localPosition().y; }
    void Apply(float eased, bool atEnd) override {
        // Read afresh at each step, so x and z can be moved by something else meanwhile.
        glm::vec3 p = t_->localPosition();
        p.y = atEnd ? to_ : from_ + (to_ - from_) * eased;
        t_->SetLocalPosition(p);
    }

private:
    Ref<Transform> t_;
    float from_ = 0.0f;
    float to_;
};

// The straight move to the end point, lifted by one |sin| arc of height `power` per jump.
class JumpTrack : public TweenTrack {
public:
    JumpTrack(Transform& t, glm::vec3 to, float power, int jumps, bool snapping)
        : t_(&t), to_(to), power_(power), jumps_(std::max(jumps, 1)), snapping_(snapping) {}
    void Capture() override { from_ = t_->localPosition(); }
    void Apply(float eased, bool atEnd) override {
        // At the end the arc is left out altogether, so no remainder of the sine lifts the landing
        // point.
        glm::vec3 p = to_;
        if (!atEnd) {
            p = glm::mix(from_, to_, eased);
            // With power 2 and two jumps, a fraction of 0.25 is lifted by the full 2 and 0.5
            // touches the straight line again. The ease acts on the arcs as well as on the move.
            p.y += power_ * std::abs(std::sin(kHalfTurn * static_cast<float>(jumps_) * eased));
        }
        // The end point is rounded too, so a fractional target is not reached exactly when
        // snapping.
        if (snapping_) p = glm::round(p);
        t_->SetLocalPosition(p);
    }

private:
    Ref<Transform> t_;
    glm::vec3 from_{0.0f};
    glm::vec3 to_;
    float power_;
    int jumps_;
    bool snapping_;
};

// World or local rotation, along the shorter arc between the two orientations.
class RotationTrack : public TweenTrack {
public:
    // Only the final orientation is kept, not the number of turns: 360 degrees from rest shows no
    // movement.
    RotationTrack(Transform& t, bool world, glm::vec3 eulerDegrees)
        : t_(&t), world_(world), to_(glm::quat(glm::radians(eulerDegrees))) {}
    void Capture() override {
        from_ = world_ ? t_->rotation() : t_->localRotation();
        // A quaternion and its negative are the same rotation, and a negative dot product marks
        // the longer way round. From 0 to 270 degrees about one axis the dot is cos(135°), so the
        // path is a 90 degree turn backwards.
        path_ = glm::dot(from_, to_) < 0.0f ? -to_ : to_;
    }
    void Apply(float eased, bool atEnd) override {
        const glm::quat q = atEnd ? to_ : glm::normalize(glm::slerp(from_, path_, eased));
        if (world_) t_->SetRotation(q);
        else t_->SetLocalRotation(q);
    }

private:
    Ref<Transform> t_;
    bool world_;
    glm::quat from_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat to_;
    glm::quat path_{1.0f, 0.0f, 0.0f, 0.0f};  // `to_` on the same side of the sphere as `from_`
};

template <class V>
class GetSetTrack : public TweenTrack {
public:
    GetSetTrack(std::function<V()> get, std::function<void(V)> set, V to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    // The getter is called only here; later steps work from this value and overwrite changes made
    // elsewhere in between.
    void Capture() override { from_ = get_(); }
    void Apply(float eased, bool atEnd) override { set_(atEnd ? to_ : from_ + (to_ - from_) * eased); }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V from_{};
    V to_;
};

template <class V>
class ValueTrack : public TweenTrack {
public:
    ValueTrack(V from, V to, std::function<void(V)> set) : from_(from), to_(to), set_(std::move(set)) {}
    // Nothing to read, because the start was given by the caller; a delayed tween still counts
    // from that value.
    void Capture() override {}
    void Apply(float eased, bool atEnd) override {
        if (atEnd) {
            set_(to_);
        } else if constexpr (std::is_integral_v<V>) {
            // In double: a float holds only 24 bits, so large counts would step outside from..to.
            const double from = static_cast<double>(from_);
            // Subtracting as doubles also avoids int overflow, for instance from -2000000000 to
            // 2000000000.
            const double span = static_cast<double>(to_) - from;
            // Rounds to the nearest whole number: from 0 to 10, a fraction of 0.26 gives 2.6 and
            // so 3.
            set_(static_cast<V>(std::llround(from + span * static_cast<double>(eased))));
        } else {
            set_(from_ + (to_ - from_) * eased);
        }
    }

private:
    V from_;
    V to_;
    std::function<void(V)> set_;
};

}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

Tween TweenManager::Add(Object& target, float duration, std::unique_ptr<TweenTrack> track) {
    auto s = std::make_shared<TweenState>();
    s->target = Ref<Object>(&target);
    // A negative duration becomes 0, which ends the tween the first time it is driven after its
    // delay.
    s->duration = std::max(duration, 0.0f);
    s->track = std::move(track);
    // The list holds its own reference, so the tween plays on when the caller drops the handle.
    active_.push_back(s);
    return Tween(std::move(s));
}

Tween TweenManager::Move(Transform& target, glm::vec3 to, float duration) {
    return Add(target, duration, std::make_unique<VectorTrack>(target, VectorTrack::Property::Position, to));
}

Tween TweenManager::LocalMove(Transform& target, glm::vec3 to, float duration) {
    return Add(target, duration, std::make_unique<VectorTrack>(target, VectorTrack::Property::LocalPosition, to));
}

Tween TweenManager::LocalMoveY(Transform& target, float to, float duration) {
    return Add(target, duration, std::make_unique<LocalYTrack>(target, to));
}

Tween TweenManager::LocalJump(Transform& target, glm::vec3 to, float jumpPower, int numJumps, float duration,
                              bool snapping) {
    return Add(target, duration, std::make_unique<JumpTrack>(target, to, jumpPower, numJumps, snapping));
}

Tween TweenManager::Scale(Transform& target, glm::vec3 to, float duration) {
    return Add(target, duration, std::make_unique<VectorTrack>(target, VectorTrack::Property::LocalScale, to));
}

Tween TweenManager::Rotate(Transform& target, glm::vec3 eulerDegrees, float duration) {
    return Add(target, duration, std::make_unique<RotationTrack>(target, true, eulerDegrees));
}

Tween TweenManager::LocalRotate(Transform& target, glm::vec3 eulerDegrees, float duration) {
    return Add(target, duration, std::make_unique<RotationTrack>(target, false, eulerDegrees));
}

Tween TweenManager::To(Object& target, std::function<float()> get, std::function<void(float)> set, float to,
                       float duration) {
    return Add(target, duration, std::make_unique<GetSetTrack<float>>(std::move(get), std::move(set), to));
}

Tween TweenManager::To(Object& target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set,
                       glm::vec2 to, float duration) {
    return Add(target, duration, std::make_unique<GetSetTrack<glm::vec2>>(std::move(get), std::move(set), to));
}

Tween TweenManager::To(Object& target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                       glm::vec3 to, float duration) {
    return Add(target, duration, std::make_unique<GetSetTrack<glm::vec3>>(std::move(get), std::move(set), to));
}

Tween TweenManager::To(Object& target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                       glm::vec4 to, float duration) {
    return Add(target, duration, std::make_unique<GetSetTrack<glm::vec4>>(std::move(get), std::move(set), to));
}

Tween TweenManager::Value(Object& target, int from, int to, float duration, std::function<void(int)> set) {
    return Add(target, duration, std::make_unique<ValueTrack<int>>(from, to, std::move(set)));
}

Tween TweenManager::Value(Object& target, float from, float to, float duration, std::function<void(float)> set) {
    return Add(target, duration, std::make_unique<ValueTrack<float>>(from, to, std::move(set)));
}

Sequence TweenManager::NewSequence(Object& target) {
    auto s = std::make_shared<TweenState>();
    s->kind = TweenState::Kind::Sequence;
    s->target = Ref<Object>(&target);
    // Replaces the OutQuad default, which would make the steps run fast at first and slow at the
    // end.
    s->ease = Ease::Linear;
    // Steps have to be added before the next Update: an empty sequence without a delay has length
    // 0, finishes there and accepts no steps afterwards.
    active_.push_back(s);
    return Sequence(std::move(s));
}

namespace {

// Kills or completes `s` if it belongs to `target`, else the steps of a sequence that do.
void KillOf(TweenState& s, const Object& target, bool complete) {
    if (s.over()) return;
    if (s.target.Get() == &target) {
        // Either call deals with a sequence's steps as well, so there is no need to descend
        // further after a match.
        if (complete) CompleteTween(s);
        else KillTween(s);
        return;
    }
    for (size_t i = 0; i < s.steps.size(); ++i) {
        // Held by a copy, since a completion action may append to `steps`. The step's `done` is
        // left alone; when the sequence next reaches that step, it finds the tween over and sets
        // it.
        std::shared_ptr<TweenState> child = s.steps[i].tween;
        if (child) KillOf(*child, target, complete);
    }
}

}  // namespace

void TweenManager::KillTweensOf(const Object& target, bool complete) {
    // Tweens added by completion actions lie beyond this count and are spared. Nothing is erased
    // here, because this may be called from a callback while Update is walking the same list.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> s = active_[i];  // a completion action may add tweens
        // Adopted tweens can still be listed until the next Update; they are reached through their
        // sequence instead.
        if (!s->parent) KillOf(*s, target, complete);
    }
}

size_t TweenManager::ActiveCount() const {
    // Finished and adopted entries stay listed until Update clears them, so the list's size would
    // count too many.
    return static_cast<size_t>(
        std::count_if(active_.begin(), active_.end(), [](const auto& s) { return !s->parent && !s->over(); }));
}

void TweenManager::Update(float deltaTime) {
    const size_t n = active_.size();  // tweens made from here on start at the next update
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> s = active_[i];
        // Checked at each tween's turn, because a callback earlier in this loop may have killed it
        // or put it into a sequence.
        if (s->parent || s->over()) continue;
        // The delay is part of this time. With a delay of 0.25 and frames of 0.1, the third frame
        // is the first to play, already 0.05 into the duration.
        s->elapsed += deltaTime;
        DriveTween(*s, s->elapsed);
    }
    // Waits until the loop is done, since an update callback runs in place and must not be
    // destroyed during its own call. Going through the whole list also catches tweens that were
    // made and completed by callbacks in this update.
    for (const auto& s : active_)
        if (s->over() && !s->parent) ReleaseTween(*s);
    // remove_if keeps the order of the remaining tweens, and so the order in which they play.
    active_.erase(std::remove_if(active_.begin(), active_.end(), [](const auto& s) { return s->parent || s->over(); }),
                  active_.end());
}

}  // namespace platform

#pragma once
// The tween library's entry point (world.tweens()): makes tweens and sequences and advances
// them in step 4 of every frame, after Update and the timed routines.
//
// A tween reads its start value when it starts playing (its first update after its delay),
// and its first update already advances it by that frame's time. Tweens made during an
// update (in a completion action or another callback) start at the next update, so the
// order of play never depends on where in the list a callback ran.

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/tween/Tween.h"

namespace platform {

class Object;
class Transform;
class TweenTrack;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();

    // Moves to a world position.
    Tween Move(Transform& target, glm::vec3 to, float duration);
    // Moves to a local position.
    Tween LocalMove(Transform& target, glm::vec3 to, float duration);
    // Moves the local y (height) only.
    Tween LocalMoveY(Transform& target, float to, float duration);
    // Jumps to a local position: `numJumps` arcs of height `jumpPower` over `duration`; with
    // `snapping` the position is rounded to whole units.
    Tween LocalJump(Transform& target, glm::vec3 to, float jumpPower, int numJumps, float duration,
                    bool snapping = false);
    // Scales to a local scale.
    Tween Scale(Transform& target, glm::vec3 to, float duration);
    // Rotates to a world (Rotate) or local (LocalRotate) rotation given in Euler degrees,
    // the short way.
    Tween Rotate(Transform& target, glm::vec3 eulerDegrees, float duration);
    Tween LocalRotate(Transform& target, glm::vec3 eulerDegrees, float duration);

    // Generic tweens through a getter and setter; `target` owns the value (its destruction
    // drops the tween). Colour tweens of images and materials, and the anchored-position
    // tweens of the UI, are built on these.
    Tween To(Object& target, std::function<float()> get, std::function<void(float)> set, float to, float duration);
    Tween To(Object& target, std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 to,
             float duration);
    Tween To(Object& target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 to,
             float duration);
    Tween To(Object& target, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 to,
             float duration);
    // Counts an int from `from` to `to`, calling `set` with each rounded value.
    Tween Value(Object& target, int from, int to, float duration, std::function<void(int)> set);
    Tween Value(Object& target, float from, float to, float duration, std::function<void(float)> set);

    // An empty sequence, owned by `target` (its destruction drops the sequence).
    Sequence NewSequence(Object& target);

    // Kills (or completes, with `complete`) every tween and sequence whose target is `target`,
    // steps of sequences included. The target of a transform tween is the Transform.
    void KillTweensOf(const Object& target, bool complete = false);
    // Number of live top-level tweens and sequences.
    size_t ActiveCount() const;

    // Advances all tweens by `deltaTime` seconds; completion actions run inside.
    void Update(float deltaTime);

private:
    Tween Add(Object& target, float duration, std::unique_ptr<TweenTrack> track);

    std::vector<std::shared_ptr<TweenState>> active_;  // top-level tweens in the order they were made
};

}  // namespace platform

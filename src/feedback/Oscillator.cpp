/*
 * Drives an object's local position and rotation from the game clock. Start stores the base
 * position, and each Update then runs the swing, the spin, both or neither, as the two enable
 * flags say. The swing is worked out afresh from the absolute time, while the spin builds on the
 * rotation left by the frame before.
 */
#include "feedback/Oscillator.h"

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/world/World.h"

namespace game {

namespace {
constexpr float kTwoPi = 6.2831855f;  // single precision, as the swing has always used
constexpr float kSamePointSqr = 1e-10f;
}  // namespace

// Translate always works from this stored base, so rounding errors don't add up from frame to
// frame.
void Oscillator::Start() { startingPos = transform().localPosition(); }

void Oscillator::Update() {
    if (enableTranslation) Translate();
    if (enableRotation) Rotate();
}

void Oscillator::Translate() {
    // The negated comparison also turns away a NaN period, besides zero and negative ones, before
    // the division below.
    if (!(positionPeriod > std::numeric_limits<float>::denorm_min())) return;
    const float t = static_cast<float>(world().time().time);
    // With a period of 3, time 0 gives 0.5 (halfway), 0.75 gives 1 (the far end) and 2.25 gives 0
    // (the start).
    movementFactor = 0.5f + 0.5f * std::sin((t / positionPeriod) * kTwoPi);
    platform::Transform& tr = transform();
    tr.SetLocalPosition(startingPos + movementVector * movementFactor);
    const glm::vec3 offset = tr.localPosition() - (startingPos + movementVector);
    // Disabling ends the spin as well, though Rotate still runs in this frame because Update is
    // already under way.
    if (glm::dot(offset, offset) < kSamePointSqr && moveOnce) SetEnabled(false);
}

void Oscillator::Rotate() {
    // One step of Euler angles (composed as the engine's Euler rotations are), turning the
    // object relative to its own current orientation.
    const glm::vec3 degrees = rotationVector * rotaionSpeed * world().time().deltaTime;
    platform::Transform& tr = transform();
    // Multiplying on the right turns about the object's own axes. A rate of 30 at speed 3 over
    // 0.02 s adds 1.8 degrees.
    tr.SetLocalRotation(tr.localRotation() * glm::quat(glm::radians(degrees)));
}

void RegisterOscillator(platform::ComponentRegistry& r) {
    r.Register<Oscillator>("Oscillator")
        .Field("enableTranslation", &Oscillator::enableTranslation)
        .Field("movementVector", &Oscillator::movementVector)
        .Field("positionPeriod", &Oscillator::positionPeriod)
        .Field("moveOnce", &Oscillator::moveOnce)
        .Field("enableRotation", &Oscillator::enableRotation)
        .Field("rotationVector", &Oscillator::rotationVector)
        .Field("rotaionSpeed", &Oscillator::rotaionSpeed);
}

}  // namespace game

/*
 * Turns the object to face where the stick points, mapping horizontal to x and vertical to z with
 * y at 0, so the look direction stays level. CalculateRotation builds that direction and applies
 * the rotation locally.
 */
#include "vehicle/PlayerRotate.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/ui/Joystick.h"
#include "game/GroundLook.h"

namespace game {

namespace {
constexpr float kZeroSqr = 1e-10f;
}

void PlayerRotate::CalculateRotation() {
    if (!joystick) return;
    const float h = joystick->Horizontal();
    const float v = joystick->Vertical();
    const glm::vec3 direction = GetLookDirection(h, v);
    // A centred stick gives no direction to look along, so the last facing stays. The squared
    // length is compared, so 1e-10 means a length of 1e-5.
    if (glm::dot(direction, direction) < kZeroSqr) return;
    transform().SetLocalRotation(GetLookRotation(h, v, direction));
}

glm::vec3 PlayerRotate::GetLookDirection(float horizontal, float vertical) const {
    return glm::vec3(horizontal, 0.0f, vertical);
}

glm::quat PlayerRotate::GetLookRotation(float, float, glm::vec3 lookDirection) const {
    return LookRotation(lookDirection);
}

void RegisterPlayerRotate(platform::ComponentRegistry& r) {
    r.Register<PlayerRotate>("PlayerRotate").Required("joystick", &PlayerRotate::joystick);
}

}  // namespace game

/*
 * Builds rotations that face a direction, and turns a transform toward a target with the height
 * difference set to zero.
 */
#include "game/GroundLook.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Transform.h"

namespace game {

namespace {
constexpr float kZeroSqr = 1e-10f;
}

glm::quat LookRotation(glm::vec3 direction) {
    return glm::quatLookAtLH(glm::normalize(direction), glm::vec3(0.0f, 1.0f, 0.0f));
}

bool LookAlongGround(platform::Transform& self, glm::vec3 target) {
    const glm::vec3 own = self.position();
    const glm::vec3 d(target.x - own.x, 0.0f, target.z - own.z);
    // Keeps a zero vector from reaching normalize, which would divide by zero. The cutoff equals a
    // distance of 0.00001.
    if (glm::dot(d, d) < kZeroSqr) return false;
    self.SetRotation(LookRotation(d));
    return true;
}

}  // namespace game

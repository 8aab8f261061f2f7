#pragma once
// Turning an object on the ground plane toward a target, about the vertical axis only.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {
class Transform;
}

namespace game {

// The rotation whose forward (+z) looks along `direction` with world up as up; `direction`
// must not be zero or vertical.
glm::quat LookRotation(glm::vec3 direction);

// Sets `self`'s world rotation to look at `target` with the height difference ignored. When
// the target lies straight above or below (no horizontal offset) the rotation is kept as it
// is: the arrow goes on pointing where it pointed, rather than snapping to an arbitrary way.
// Returns whether it turned.
bool LookAlongGround(platform::Transform& self, glm::vec3 target);

}  // namespace game

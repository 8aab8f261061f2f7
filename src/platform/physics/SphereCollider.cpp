/*
 * Sizes the sphere for a scale: radius -0.5 at scale (1, 3, 2) gives 1.5.
 */
#include "platform/physics/SphereCollider.h"

namespace platform {

ColliderShape SphereCollider::ShapeAt(glm::vec3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = std::abs(radius) * glm::max(scale.x, glm::max(scale.y, scale.z));
    return s;
}

}  // namespace platform

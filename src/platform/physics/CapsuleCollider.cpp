#include "platform/physics/CapsuleCollider.h"

namespace platform {

ColliderShape CapsuleCollider::ShapeAt(glm::vec3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.axis = direction == 0 || direction == 2 ? direction : 1;
    const float across = glm::max(scale[(s.axis + 1) % 3], scale[(s.axis + 2) % 3]);
    s.radius = std::abs(radius) * across;
    s.height = std::abs(height) * scale[s.axis];
    return s;
}

}  // namespace platform

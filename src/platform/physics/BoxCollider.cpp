#include "platform/physics/BoxCollider.h"

namespace platform {

ColliderShape BoxCollider::ShapeAt(glm::vec3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.halfExtents = glm::abs(size) * scale * 0.5f;
    return s;
}

}  // namespace platform

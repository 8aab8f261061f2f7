#pragma once
// CapsuleCollider: a capsule around `center` along the local axis `direction` (0 x, 1 y, 2 z).
// `height` is the full length, caps included (never less than two radii).

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShape ShapeAt(glm::vec3 scale) const override;
    glm::vec4 ShapeKey() const override { return glm::vec4(radius, height, static_cast<float>(direction), 0.0f); }
};

}  // namespace platform

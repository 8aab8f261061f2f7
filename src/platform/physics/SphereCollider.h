#pragma once
// SphereCollider: a sphere of `radius` around `center`; the largest scale axis scales it.

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ColliderShape ShapeAt(glm::vec3 scale) const override;
    glm::vec4 ShapeKey() const override { return glm::vec4(radius, 0.0f, 0.0f, 0.0f); }
};

}  // namespace platform

#pragma once
// BoxCollider: an oriented box of `size` (full edge lengths) around `center`.

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    ColliderShape ShapeAt(glm::vec3 scale) const override;
    glm::vec4 ShapeKey() const override { return glm::vec4(size, 0.0f); }
};

}  // namespace platform

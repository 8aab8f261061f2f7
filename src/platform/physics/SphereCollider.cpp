#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

namespace platform {

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(glm::vec3 scale) const {
    const float largest = glm::max(scale.x, glm::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(glm::max(std::abs(radius) * largest, 1e-4f));
}

}  // namespace platform

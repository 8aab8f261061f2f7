#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

namespace platform {

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(glm::vec3 scale) const {
    const glm::vec3 half = glm::max(glm::abs(size) * scale * 0.5f, glm::vec3(1e-4f));
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

}  // namespace platform

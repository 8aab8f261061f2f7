#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

namespace platform {

std::unique_ptr<btCollisionShape> MakeCapsuleShape(float radius, float height, int axis) {
    const float r = glm::max(radius, 1e-4f);
    const float straight = glm::max(height - 2.0f * r, 0.0f);  // the part between the caps
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
        default: return std::make_unique<btCapsuleShape>(r, straight);
    }
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(glm::vec3 scale) const {
    const int axis = direction == 0 || direction == 2 ? direction : 1;
    const float along = scale[axis];
    const float across = glm::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    return MakeCapsuleShape(std::abs(radius) * across, std::abs(height) * along, axis);
}

}  // namespace platform

#pragma once
// CharacterMover: moves its object through the level with an upright capsule that slides
// along solid (non-trigger) colliders and passes through triggers. The capsule is itself a
// collider: trigger zones see the character through it.

#include "platform/physics/Collider.h"

namespace platform {

class CharacterMover : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    // Gap kept between the capsule and what it slides along.
    float skinWidth = 0.01f;

    CharacterMover();
    ~CharacterMover() override;

    // Moves the object by `motion` (world units), sliding along solid colliders in its way.
    void Move(glm::vec3 motion);

    ColliderShape ShapeAt(glm::vec3 scale) const override;
    glm::vec4 ShapeKey() const override { return glm::vec4(radius, height, 0.0f, 0.0f); }

private:
    // The capsule the moves sweep, made again only when its size or the object's scale changes.
    const CollisionShape& Capsule();

    std::unique_ptr<CollisionShape> capsule_;
    glm::vec4 capsuleKey_{-1.0f};
    glm::vec3 capsuleScale_{0.0f};
};

void RegisterCharacterMover(ComponentRegistry& r);

}  // namespace platform

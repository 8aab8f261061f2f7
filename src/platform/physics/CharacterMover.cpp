#include "platform/physics/CharacterMover.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/Bullet.h"

namespace platform {

namespace {
constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 3;
constexpr float kTinyMotion = 1e-6f;
}  // namespace

CharacterMover::CharacterMover() { MarkMoving(); }
CharacterMover::~CharacterMover() = default;

const CollisionShape& CharacterMover::Capsule() {
    const glm::vec3 scale = glm::abs(transform().lossyScale());
    const glm::vec4 key = ShapeKey();
    if (!capsule_ || key != capsuleKey_ || scale != capsuleScale_) {
        capsule_ = std::make_unique<CollisionShape>(CollisionShape{MakeBulletShape(ShapeAt(scale))});
        capsuleKey_ = key;
        capsuleScale_ = scale;
    }
    return *capsule_;
}

ColliderShape CharacterMover::ShapeAt(glm::vec3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.axis = 1;
    s.radius = std::abs(radius) * glm::max(scale.x, scale.z);
    s.height = std::abs(height) * scale.y;
    return s;
}

void CharacterMover::Move(glm::vec3 motion) {
    PhysicsWorld& physics = service<PhysicsWorld>();
    physics.Sync();
    Transform& t = transform();
    const CollisionShape& capsule = Capsule();
    const glm::vec3 start = t.TransformPoint(center);
    glm::vec3 position = start;
    glm::vec3 remaining = motion;
    // Slide: travel to the first solid surface in the way, step back by the skin, then go on
    // with what is left of the motion along that surface.
    for (int i = 0; i < kSlideIterations && glm::length(remaining) > kTinyMotion; ++i) {
        glm::vec3 normal(0.0f);
        const float fraction = physics.SweepSolid(capsule, position, position + remaining, *this, normal);
        if (fraction >= 1.0f) {
            position += remaining;
            break;
        }
        position += remaining * fraction + normal * skinWidth;
        remaining *= 1.0f - fraction;
        remaining -= normal * glm::dot(remaining, normal);
    }
    // Whatever the capsule still overlaps (it started inside, or a corner pushed it in) pushes it out.
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        const glm::vec3 push = physics.SolidPenetration(capsule, position, *this);
        if (glm::length(push) <= kTinyMotion) break;
        position += push + glm::normalize(push) * skinWidth;
    }
    t.SetPosition(t.position() + (position - start));
}

void RegisterCharacterMover(ComponentRegistry& r) {
    r.Register<CharacterMover>("CharacterMover")
        .Field("center", &CharacterMover::center)
        .Field("radius", &CharacterMover::radius)
        .Field("height", &CharacterMover::height)
        .Field("skinWidth", &CharacterMover::skinWidth);
}

}  // namespace platform

// Bullet's side of the collision world: its setup and tuning (see Bullet.h for the version it
// is written against) and the shapes made from colliders.

#include "platform/physics/detail/Bullet.h"

#include <algorithm>

namespace platform {

std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& shape) {
    constexpr float kSmallest = 1e-4f;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const glm::vec3 half = glm::max(shape.halfExtents, glm::vec3(kSmallest));
            return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        }
        case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(glm::max(shape.radius, kSmallest));
        case ColliderShape::Kind::Capsule: break;
    }
    const float r = glm::max(shape.radius, kSmallest);
    const float straight = glm::max(shape.height - 2.0f * r, 0.0f);  // the part between the caps
    switch (shape.axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
        default: return std::make_unique<btCapsuleShape>(r, straight);
    }
}

namespace {

// Bullet's default pools hold 4,096 contact manifolds and algorithms, written over when the
// world is made (some megabytes, at every scene load). Pairs here are what the few moving
// colliders touch; past the pool Bullet takes memory from the heap.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

PhysicsWorld::Bullet::Bullet()
    : config(SmallPools()), dispatcher(&config), collision(&dispatcher, &broadphase, &config) {
    // Keep the static tree out of per-step work: no per-step re-balancing passes over it,
    // and every pair checked for separation on each step (pairs are few: only what moves).
    broadphase.m_fupdates = 0;
    broadphase.m_dupdates = 0;
    broadphase.m_cupdates = 100;
    // A moving collider's tree leaf stretches ahead of it by its half size, so that it goes
    // back into the tree (a walk of the big static tree) every few steps, not on every one.
    broadphase.m_prediction = 1.0f;
    collision.setForceUpdateAllAabbs(false);
}

void PhysicsWorld::Bullet::FindPairs() {
    broadphase.calculateOverlappingPairs(&dispatcher);
    // The static tree is built once, as colliders join; re-balancing it a leaf per step
    // (Bullet's default after anything comes to rest) walks the whole big tree for nothing.
    broadphase.m_fixedleft = 0;
}

StaticBoxes<Collider>& PhysicsWorld::Bullet::GridFor(const btVector3& half) {
    const float width = std::max(half.x(), half.z());
    if (wideFrom <= 0.0f) wideFrom = std::max(2.0f * width, 1e-3f);
    return width > wideFrom ? wideStatics : statics;
}

std::shared_ptr<btCollisionShape> PhysicsWorld::Bullet::SharedShape(const ColliderShape& shape) {
    const std::array<float, 7> key = {static_cast<float>(shape.kind), shape.halfExtents.x, shape.halfExtents.y,
                                      shape.halfExtents.z, shape.radius, shape.height, static_cast<float>(shape.axis)};
    std::weak_ptr<btCollisionShape>& entry = sharedShapes[key];
    if (std::shared_ptr<btCollisionShape> existing = entry.lock()) return existing;
    std::shared_ptr<btCollisionShape> made = MakeBulletShape(shape);
    entry = made;
    if (sharedShapes.size() >= sharedShapesPruneAt) {
        std::erase_if(sharedShapes, [](const auto& e) { return e.second.expired(); });
        sharedShapesPruneAt = 2 * sharedShapes.size() + 64;
    }
    return made;
}

}  // namespace platform

#pragma once
// Private to src/platform/physics/: the Bullet side of the collision world. The public physics
// headers name no Bullet type; the physics sources include this one.

#include <array>
#include <map>
#include <memory>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

// A collider's presence in the collision world.
struct PhysicsBody {
    PhysicsBody();
    ~PhysicsBody();

    Collider* collider = nullptr;
    Transform* transform = nullptr;
    std::shared_ptr<btCollisionShape> shape;  // shared by static colliders of one shape
    std::unique_ptr<btCollisionObject> object;
    glm::vec4 shapeKey{-1.0f};
    glm::vec3 shapeScale{0.0f};
    PhysicsBody* nextOnTransform = nullptr;  // another collider on the same transform
    bool inWorld = false;  // false until the first sync after registration
    bool queued = false;   // waiting in the sync list
    bool filedMoving = false;  // broadphase filter group it was added with
    size_t syncIndex = 0;
};

// A Bullet shape built from a collider's shape (the sweeps and contact tests of the mover).
struct CollisionShape {
    std::unique_ptr<btCollisionShape> bt;
};

// The Bullet shape of `shape`; sizes are clamped to at least 1e-4.
std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& shape);

struct PhysicsWorld::Bullet {
    Bullet();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld collision;
    // Shapes of static colliders by their sizes: a floor of 100,000 equal pieces has one.
    std::map<std::array<float, 7>, std::weak_ptr<btCollisionShape>> sharedShapes;
    size_t sharedShapesPruneAt = 64;

    std::shared_ptr<btCollisionShape> SharedShape(const ColliderShape& shape);
};

}  // namespace platform

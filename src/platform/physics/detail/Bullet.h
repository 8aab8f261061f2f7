#pragma once
// Private to src/platform/physics/: the Bullet side of the collision world. The public physics
// headers name no Bullet type; the physics sources include this one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/StaticBoxes.h"

namespace platform {

// A collider's presence in the collision world.
// It watches the collider's transform itself, so that a move reaches it without a look-up.
// Bodies come from the object pool, as their colliders do (a floor has 100,000 of them).
struct PhysicsBody final : TransformObserver {
    PhysicsBody();
    ~PhysicsBody();
    void OnTransformChanged(Transform& changed) override;
    static void* operator new(std::size_t size) { return Object::operator new(size); }
    static void operator delete(void* p, std::size_t size) noexcept { Object::operator delete(p, size); }

    Collider* collider = nullptr;
    std::shared_ptr<btCollisionShape> shape;  // shared by static colliders of one shape
    std::unique_ptr<btCollisionObject> object;
    glm::vec4 shapeKey{-1.0f};
    glm::vec3 shapeScale{0.0f};
    bool inWorld = false;  // false until the first sync after registration
    bool queued = false;   // waiting in the sync list
    bool filedMoving = false;  // broadphase filter group it was added with
    bool watchedByCollider = false;  // made for a static box that moved: its collider watches the transform
    std::uint32_t movingIndex = 0;  // its place in the list of moving bodies
    std::uint32_t bodyIndex = 0;    // its place in the world's list of bodies
    std::uint32_t syncIndex = 0;
};

// A Bullet shape built from a collider's shape (the sweeps and contact tests of the mover).
struct CollisionShape {
    std::unique_ptr<btCollisionShape> bt;
};

// The Bullet shape of `shape`; sizes are clamped to at least 1e-4.
std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& shape);

// A convex shape's exact make-up (box, sphere or capsule), for telling whether a query asks a
// question it asked before.
struct ShapeStamp {
    int type = -1;
    btVector3 dims{0, 0, 0};
    btVector3 scaling{0, 0, 0};
    btScalar margin = 0;
    int upAxis = 0;
};

// Answers of the character's narrowphase queries against single solid colliders, by exactly what
// each one asked: the moving shape and its placements, the other shape and its placement. Each
// answer is a function of nothing else, so a character held against a wall, asking the same
// questions frame after frame, gets Bullet's own answers back without working them out again.
// A few of the latest answers are kept.
struct NarrowAnswers {
    struct Sweep {
        ShapeStamp cast, other;
        btTransform from, to, otherAt;
        bool hit = false;
        btScalar fraction = 0;
        btVector3 normal{0, 0, 0}, point{0, 0, 0};
    };
    struct Contact {
        ShapeStamp probe, other;
        btTransform probeAt, otherAt;
        int count = 0;
        std::array<btVector3, 4> pushes;  // each contact's push out, in Bullet's order
    };
    static constexpr size_t kKept = 8;
    std::array<Sweep, kKept> sweeps;
    std::array<Contact, kKept> contacts;
    size_t sweepCount = 0, nextSweep = 0;
    size_t contactCount = 0, nextContact = 0;
    std::vector<btVector3> scratch;  // one query's fresh contacts, kept for its room
};

// Bullet's collision world, set up for a world of many static colliders and a few moving ones.
// Everything the physics tunes inside Bullet is in Bullet.cpp. It sets public fields of Bullet's
// broadphase that are not part of a stable interface, as Bullet 3.24 has them (Debian
// bookworm's libbullet-dev 3.24+dfsg-2, and the same source in the browser build): check them
// again when Bullet changes.
struct PhysicsWorld::Bullet {
    Bullet();
    // The broadphase's candidate pairs for this step (in the pair cache).
    void FindPairs();

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld collision;
    // Shapes of static colliders by their sizes: a floor of 100,000 equal pieces has one.
    std::map<std::array<float, 7>, std::weak_ptr<btCollisionShape>> sharedShapes;
    size_t sharedShapesPruneAt = 64;
    StaticBoxes<Collider> statics;
    // The few static boxes much wider than the floor's pieces (zones round a station) have a
    // grid of their own: among the pieces they would widen every query to their own size.
    StaticBoxes<Collider> wideStatics;
    float wideFrom = 0.0f;  // half width from which a box is wide: twice the first box's
    std::vector<PhysicsBody*> moving;  // bodies of moving colliders, which query the statics
    NarrowAnswers answers;

    std::shared_ptr<btCollisionShape> SharedShape(const ColliderShape& shape);
    // The grid a static box of half size `half` is filed in.
    StaticBoxes<Collider>& GridFor(const btVector3& half);
};

}  // namespace platform

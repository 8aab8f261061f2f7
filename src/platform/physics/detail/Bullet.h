#pragma once
// Private to src/platform/physics/: the Bullet side of the collision world. The public physics
// headers name no Bullet type; the physics sources include this one.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

// A collider's presence in the collision world.
// It watches the collider's transform itself, so that a move reaches it without a look-up.
struct PhysicsBody final : TransformObserver {
    PhysicsBody();
    ~PhysicsBody();
    void OnTransformChanged(Transform& changed) override;

    Collider* collider = nullptr;
    std::shared_ptr<btCollisionShape> shape;  // shared by static colliders of one shape
    std::unique_ptr<btCollisionObject> object;
    glm::vec4 shapeKey{-1.0f};
    glm::vec3 shapeScale{0.0f};
    bool inWorld = false;  // false until the first sync after registration
    bool queued = false;   // waiting in the sync list
    bool filedMoving = false;  // broadphase filter group it was added with
    bool boxed = false;    // in the world as one of the StaticBoxes, with no Bullet object
    std::uint32_t boxIndex = 0;     // its place there
    std::uint32_t movingIndex = 0;  // its place in the list of moving bodies
    std::uint32_t bodyIndex = 0;    // its place in the world's list of bodies
    std::uint32_t syncIndex = 0;
};

// Static trigger boxes square to the axes (a level's floor pieces), kept out of Bullet: each
// is a centre and half size in a flat grid of cells (by its centre's x and z), which the few
// moving colliders query on every step. A piece costs a few dozen bytes here, where a Bullet
// object with its tree leaves and broadphase proxy costs about six hundred.
class StaticBoxes {
public:
    struct Box {
        glm::vec3 centre{0.0f};
        glm::vec3 half{0.0f};
        PhysicsBody* body = nullptr;  // null: a free place
    };

    // Makes room for `more` boxes (a floor joining at once).
    void Reserve(size_t more);
    // Adds a box for `body` (sets body.boxIndex).
    void Add(PhysicsBody& body, glm::vec3 centre, glm::vec3 half);
    void Remove(PhysicsBody& body);
    // Calls fn(box) for every box whose bounds overlap [lo, hi] (a box may be offered though it
    // only touches the bounds: the caller tests the shapes).
    template <class Fn>
    void Query(glm::vec3 lo, glm::vec3 hi, Fn fn) const;
    size_t size() const { return boxes_.size() - free_.size(); }

private:
    using CellKey = std::uint64_t;
    glm::ivec2 CellOf(float x, float z) const;
    static CellKey KeyOf(glm::ivec2 cell);
    template <class Fn>
    void Visit(const std::vector<std::uint32_t>& cell, glm::vec3 lo, glm::vec3 hi, Fn& fn) const;

    std::vector<Box> boxes_;
    std::vector<std::uint32_t> free_;
    std::unordered_map<CellKey, std::vector<std::uint32_t>> cells_;
    float cellSize_ = 0.0f;  // set by the first box: four times its larger half width
    float reach_ = 0.0f;     // the largest half width (x or z) of any box so far
};

template <class Fn>
void StaticBoxes::Visit(const std::vector<std::uint32_t>& cell, glm::vec3 lo, glm::vec3 hi, Fn& fn) const {
    for (std::uint32_t i : cell) {
        const Box& b = boxes_[i];
        if (glm::any(glm::lessThan(b.centre + b.half, lo)) || glm::any(glm::greaterThan(b.centre - b.half, hi))) continue;
        fn(b);
    }
}

template <class Fn>
void StaticBoxes::Query(glm::vec3 lo, glm::vec3 hi, Fn fn) const {
    if (cells_.empty()) return;
    // A box overlapping the bounds has its centre within `reach_` of them.
    const glm::ivec2 first = CellOf(lo.x - reach_, lo.z - reach_);
    const glm::ivec2 last = CellOf(hi.x + reach_, hi.z + reach_);
    const double span = (double(last.x) - first.x + 1) * (double(last.y) - first.y + 1);
    if (span > double(cells_.size())) {
        for (const auto& [key, cell] : cells_) Visit(cell, lo, hi, fn);
        return;
    }
    for (int x = first.x; x <= last.x; ++x)
        for (int z = first.y; z <= last.y; ++z)
            if (auto it = cells_.find(KeyOf({x, z})); it != cells_.end()) Visit(it->second, lo, hi, fn);
}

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
    StaticBoxes statics;
    std::vector<PhysicsBody*> moving;  // bodies of moving colliders, which query the statics

    std::shared_ptr<btCollisionShape> SharedShape(const ColliderShape& shape);
};

}  // namespace platform

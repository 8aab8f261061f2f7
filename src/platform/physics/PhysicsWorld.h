#pragma once
// The collision world: colliders register here; the World runs one Step per fixed step.
//
// A collider is static until its transform moves after its first step in the world; from
// then on it is moving. Static colliders
// are never tested against each other, and a step only touches what moved and what the
// moving colliders overlap, so a level of 100,000 static pieces costs what the few moving
// colliders touch. Bullet's broadphase (a dynamic AABB tree) finds the candidate pairs; the
// world never runs Bullet's per-object passes over every collider. A big batch of static
// trigger boxes square to the axes (a level's floor) is kept out of Bullet, in a grid of
// cells the moving colliders query. Bullet itself stays in the physics folder's private
// header (physics/detail/Bullet.h).

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

class Collider;
struct CollisionShape;
struct PhysicsBody;

// One callback of a step's dispatch, between the colliders of a pair.
enum class TriggerEvent { Enter, Stay, Exit };

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    // One collision step: updates moved colliders, finds trigger overlaps, then dispatches
    // enter / stay / exit callbacks in a deterministic order (by the colliders' creation order).
    void Step();

    // Brings newly registered and moved colliders up to date (queries call it first).
    void Sync();

    // Sweeps `shape` from `from` to `to` (world positions, no rotation) against solid colliders
    // other than `self`. Returns the fraction of the way travelled before a hit (1: no hit) and
    // the hit's surface normal.
    // `shape` must be convex (a collider's shape is).
    float SweepSolid(const CollisionShape& shape, glm::vec3 from, glm::vec3 to, const Collider& self,
                     glm::vec3& hitNormal);
    // Push that moves `shape` at `position` out of the solid colliders it overlaps (zero if none).
    glm::vec3 SolidPenetration(const CollisionShape& shape, glm::vec3 position, const Collider& self);

    // The world's colliders leaving all at once (the scenes unloading when the game quits):
    // between the two calls a static box whose collider leaves is not taken out of the static
    // boxes one by one, nor are its overlaps looked for one collider at a time; EndTeardown
    // drops the boxes whole, files again the few still registered and ends the overlaps of
    // every collider that left.
    // No step may run in between (queries may).
    void BeginTeardown() { tearingDown_ = true; }
    void EndTeardown();

    // Number of registered colliders, and of moving ones (for tests and benchmarks).
    size_t colliderCount() const { return bodyCount_; }
    size_t movingCount() const { return movingCount_; }
    // Steps run so far.
    std::uint64_t stepCount() const { return stepCount_; }

private:
    friend class Collider;
    friend struct PhysicsBody;

    struct PairState {
        Ref<Collider> a, b;          // a has the lower creation serial
        std::uint32_t genA = 0, genB = 0;
        std::uint64_t firstStep = 0;  // the step that first saw the overlap
        std::uint64_t lastStep = 0;   // the step that last saw the overlap
    };
    struct PendingEvent {
        TriggerEvent kind;
        Ref<Collider> a, b;
        std::uint32_t genA, genB;
    };
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;

    void Register(Collider& c);
    void Unregister(Collider& c);
    void BodyMoved(PhysicsBody& body);  // its transform moved, turned or scaled
    // The transform of a collider that watches it itself (a static box) moved: it gets a body
    // again (still among the boxes until its next sync), which is then moved.
    void ColliderMoved(Collider& c);
    // Takes a static box's collider out of its grid.
    void UnfileBox(Collider& c);
    void Queue(PhysicsBody& body);
    void SyncBody(PhysicsBody& body);
    // Creates or updates the body's Bullet object from the collider (shape, placement).
    void PrepareObject(PhysicsBody& body);
    void SetMoving(PhysicsBody& body);
    void AddMovingBody(PhysicsBody& body);
    void RemoveMovingBody(PhysicsBody& body);
    // Files the unturned static trigger boxes of a batch among the static boxes (leaving the
    // rest in `joining`).
    void BoxStatics(std::vector<PhysicsBody*>& joining);

    void FindOverlaps();
    // The moving colliders' overlaps with the static boxes.
    void MeetStaticBoxes();
    // Records that the two colliders overlap on this step.
    void Touch(Collider& a, Collider& b);
    void Dispatch();

    struct Bullet;  // Bullet's collision world and its parts (physics/detail/Bullet.h)

    std::unique_ptr<Bullet> bullet_;
    std::vector<PhysicsBody*> bodies_;  // every registered collider's, in no order
    std::vector<PhysicsBody*> syncList_;
    // Pairs start and end as the roller runs over the floor: their entries come from the pool.
    std::map<PairKey, PairState, std::less<PairKey>, PoolAllocator<std::pair<const PairKey, PairState>>> overlaps_;
    std::vector<PendingEvent> events_;
    std::vector<PendingEvent> dispatching_;  // the list Dispatch walks, kept for its room
    std::uint64_t nextSerial_ = 1;
    std::uint64_t stepCount_ = 0;
    size_t bodyCount_ = 0;
    size_t movingCount_ = 0;
    bool tearingDown_ = false;
};

}  // namespace platform

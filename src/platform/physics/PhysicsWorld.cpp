#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "platform/core/GameObject.h"
#include "platform/world/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/detail/Bullet.h"

namespace platform {

namespace {

// Broadphase filter groups: static colliders only pair with moving ones.
constexpr int kStaticGroup = 1;
constexpr int kMovingGroup = 2;

btVector3 ToBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

PhysicsBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

// Solid colliders a query may hit: registered, not triggers, not `self`, not on their way out.
bool IsSolidFor(const btCollisionObject* object, const btCollisionObject* self) {
    if (object == self) return false;
    PhysicsBody* body = BodyOf(object);
    return body && !body->collider->isTrigger && !body->collider->gameObject().IsDestroying();
}

struct SolidSweep : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    btVector3 direction{0, 0, 0};
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return IsSolidFor(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the motion leaves or runs along does not stop it.
        if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
        }
        return m_closestHitFraction;
    }
};

struct SolidContacts : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    const btCollisionObject* self = nullptr;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return IsSolidFor(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar depth = -cp.getDistance();
        if (depth <= 0) return 0;
        // The normal points from the second object to the first: away from the other one
        // when the probe comes first.
        const btVector3 out = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        const btVector3 candidate = out * depth;
        if (candidate.length2() > push.length2()) push = candidate;
        return 0;
    }
};

bool Unturned(const btCollisionObject& o) {
    const btMatrix3x3& m = o.getWorldTransform().getBasis();
    return m[0] == btVector3(1, 0, 0) && m[1] == btVector3(0, 1, 0) && m[2] == btVector3(0, 0, 1);
}

// Whether the broadphase pair's shapes overlap now.
bool Overlapping(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, btCollisionWorld& collision) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Two unturned boxes (a floor piece and the roller): they overlap when they overlap on
    // every axis, which is what the box-box test finds for them, at a fraction of its cost.
    if (a->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
        b->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE && Unturned(*a) && Unturned(*b)) {
        const btVector3 reach = static_cast<const btBoxShape*>(a->getCollisionShape())->getHalfExtentsWithMargin() +
                                static_cast<const btBoxShape*>(b->getCollisionShape())->getHalfExtentsWithMargin();
        const btVector3 apart = (a->getWorldTransform().getOrigin() - b->getWorldTransform().getOrigin()).absolute();
        return apart.x() < reach.x() && apart.y() < reach.y() && apart.z() < reach.z();
    }
    btCollisionObjectWrapper wa(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) pair.m_algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return false;
    // Fresh contacts only: what overlaps now, not what the manifold remembers.
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    btManifoldResult result(&wa, &wb);
    pair.m_algorithm->processCollision(&wa, &wb, collision.getDispatchInfo(), &result);
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        for (int k = 0; k < manifolds[i]->getNumContacts(); ++k)
            if (manifolds[i]->getContactPoint(k).getDistance() < 0) return true;
    return false;
}

// Whether `object` overlaps the box square to the axes at `centre` of half size `half`.
bool TouchesBox(const btCollisionObject& object, glm::vec3 centre, glm::vec3 half) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btVector3 boxHalf = ToBt(half);
    const btVector3 boxCentre = ToBt(centre);
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE && Unturned(object)) {
        // As Overlapping does for two unturned boxes.
        const btVector3 reach = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin() + boxHalf;
        const btVector3 apart = (object.getWorldTransform().getOrigin() - boxCentre).absolute();
        return apart.x() < reach.x() && apart.y() < reach.y() && apart.z() < reach.z();
    }
    if (!shape->isConvex()) return false;
    // Boxes exactly, without the rounded corners of Bullet's collision margin.
    btBoxShape box(boxHalf);
    box.setMargin(0);
    std::unique_ptr<btBoxShape> sharp;
    const btConvexShape* other = static_cast<const btConvexShape*>(shape);
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        sharp = std::make_unique<btBoxShape>(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        sharp->setMargin(0);
        other = sharp.get();
    }
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(other, &box, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = object.getWorldTransform();
    in.m_transformB = btTransform(btQuaternion(0, 0, 0, 1), boxCentre);
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    return out.m_hasResult && out.m_distance < 0;
}

}  // namespace

PhysicsBody::PhysicsBody() = default;
PhysicsBody::~PhysicsBody() = default;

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
    : config(SmallPools()), dispatcher(&config), collision(&dispatcher, &broadphase, &config) {}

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

PhysicsWorld::PhysicsWorld(World& world) : world_(world), bullet_(std::make_unique<Bullet>()) {
    btDbvtBroadphase& broadphase = bullet_->broadphase;
    // Keep the static tree out of per-step work: no per-step re-balancing passes over it,
    // and every pair checked for separation on each step (pairs are few: only what moves).
    broadphase.m_fupdates = 0;
    broadphase.m_dupdates = 0;
    broadphase.m_cupdates = 100;
    // A moving collider's tree leaf stretches ahead of it by its half size, so that it goes
    // back into the tree (a walk of the big static tree) every few steps, not on every one.
    broadphase.m_prediction = 1.0f;
    bullet_->collision.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders still registered (a world torn down without unloading) let go of their bodies.
    std::vector<Collider*> left;
    for (PhysicsBody* b : bodies_) left.push_back(b->collider);
    for (Collider* c : left) Unregister(*c);
}

void PhysicsWorld::Register(Collider& c) {
    if (c.body_) return;
    if (c.serial_ == 0) c.serial_ = nextSerial_++;
    c.generation_ += 1;
    c.body_ = std::make_unique<PhysicsBody>();
    PhysicsBody& body = *c.body_;
    body.collider = &c;
    c.transform().AddObserver(body);
    body.bodyIndex = static_cast<std::uint32_t>(bodies_.size());
    bodies_.push_back(&body);
    bodyCount_ += 1;
    if (c.moving_) {
        movingCount_ += 1;
        AddMovingBody(body);
    }
    Queue(body);
}

void PhysicsWorld::Unregister(Collider& c) {
    PhysicsBody* body = c.body_.get();
    if (!body) return;
    if (body->boxed) UnboxStatic(*body);
    else if (body->inWorld) bullet_->collision.removeCollisionObject(body->object.get());
    if (body->queued) syncList_[body->syncIndex] = nullptr;
    c.transform().RemoveObserver(*body);
    bodies_[body->bodyIndex] = bodies_.back();
    bodies_[body->bodyIndex]->bodyIndex = body->bodyIndex;
    bodies_.pop_back();
    // Its overlaps end here, without exit callbacks.
    std::erase_if(overlaps_, [&](const auto& entry) {
        return entry.first.first == c.serial_ || entry.first.second == c.serial_;
    });
    bodyCount_ -= 1;
    if (c.moving_) {
        movingCount_ -= 1;
        RemoveMovingBody(*body);
    }
    c.body_.reset();
}

void PhysicsBody::OnTransformChanged(Transform&) { collider->world().physics().BodyMoved(*this); }

void PhysicsWorld::BodyMoved(PhysicsBody& body) {
    // Placing a collider before its first step is not moving it.
    if (body.inWorld) SetMoving(body);
    Queue(body);
}

void PhysicsWorld::Queue(PhysicsBody& body) {
    if (body.queued) return;
    body.queued = true;
    body.syncIndex = static_cast<std::uint32_t>(syncList_.size());
    syncList_.push_back(&body);
}

void PhysicsWorld::SetMoving(PhysicsBody& body) {
    Collider& c = *body.collider;
    if (c.moving_) return;
    c.moving_ = true;
    movingCount_ += 1;
    AddMovingBody(body);
}

void PhysicsWorld::AddMovingBody(PhysicsBody& body) {
    body.movingIndex = static_cast<std::uint32_t>(bullet_->moving.size());
    bullet_->moving.push_back(&body);
}

void PhysicsWorld::RemoveMovingBody(PhysicsBody& body) {
    std::vector<PhysicsBody*>& moving = bullet_->moving;
    if (body.movingIndex >= moving.size() || moving[body.movingIndex] != &body) return;
    moving[body.movingIndex] = moving.back();
    moving[body.movingIndex]->movingIndex = body.movingIndex;
    moving.pop_back();
}

namespace {

// Interleaves the low 10 bits of x, y and z (a Morton code: near points get near codes).
std::uint32_t Interleave(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    auto spread = [](std::uint32_t v) {
        v &= 0x3ffu;
        v = (v | (v << 16)) & 0x30000ffu;
        v = (v | (v << 8)) & 0x300f00fu;
        v = (v | (v << 4)) & 0x30c30c3u;
        v = (v | (v << 2)) & 0x9249249u;
        return v;
    };
    return spread(x) | (spread(y) << 1) | (spread(z) << 2);
}

// Smallest batch of static colliders built into the static tree in one go; fewer go in one by one.
constexpr size_t kBulkJoin = 64;

btDbvtNode* NewNode(btDbvtNode* parent) {
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();  // Bullet frees it so
    node->parent = parent;
    return node;
}

// A balanced tree over leaves[lo, hi) (in space-filling-curve order: halves are compact).
btDbvtNode* BuildTree(const std::vector<btDbvtNode*>& leaves, size_t lo, size_t hi, btDbvtNode* parent) {
    if (hi - lo == 1) {
        leaves[lo]->parent = parent;
        return leaves[lo];
    }
    btDbvtNode* node = NewNode(parent);
    const size_t mid = lo + (hi - lo) / 2;
    node->childs[0] = BuildTree(leaves, lo, mid, node);
    node->childs[1] = BuildTree(leaves, mid, hi, node);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

// Adds the pairs of one moving proxy with the static leaves it overlaps.
struct PairWithLeaves : btDbvt::ICollide {
    btOverlappingPairCache* cache = nullptr;
    btDbvtProxy* proxy = nullptr;
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btDbvtProxy*>(leaf->data);
        if (other != proxy) cache->addOverlappingPair(proxy, other);
    }
};

struct EachLeaf : btDbvt::ICollide {
    std::vector<btDbvtProxy*>* out = nullptr;
    void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<btDbvtProxy*>(leaf->data)); }
};

}  // namespace

void PhysicsWorld::Sync() {
    // Syncing only reads transforms, so the list does not grow while it is walked. Colliders
    // joining as static go in first, together (a level's floor joins in one go).
    std::vector<PhysicsBody*> joining;
    for (PhysicsBody* body : syncList_)
        if (body && !body->inWorld && !body->collider->moving_) joining.push_back(body);
    if (joining.size() >= kBulkJoin) BoxStatics(joining);
    if (joining.size() >= kBulkJoin) JoinStatic(joining);
    for (size_t i = 0; i < syncList_.size(); ++i) {
        PhysicsBody* body = syncList_[i];
        if (!body || !body->queued) continue;  // joined in the batch
        body->queued = false;
        SyncBody(*body);
    }
    syncList_.clear();
}

glm::ivec2 StaticBoxes::CellOf(float x, float z) const {
    auto at = [&](float v) {
        const float c = std::floor(v / cellSize_);
        return static_cast<int>(std::clamp(c, -1.0e9f, 1.0e9f));
    };
    return {at(x), at(z)};
}

StaticBoxes::CellKey StaticBoxes::KeyOf(glm::ivec2 cell) {
    return (static_cast<CellKey>(static_cast<std::uint32_t>(cell.x)) << 32) | static_cast<std::uint32_t>(cell.y);
}

void StaticBoxes::Reserve(size_t more) {
    boxes_.reserve(boxes_.size() + more);
    cells_.reserve(cells_.size() + more / 4);
}

void StaticBoxes::Add(PhysicsBody& body, glm::vec3 centre, glm::vec3 half) {
    const float width = std::max(half.x, half.z);
    if (cellSize_ <= 0.0f) cellSize_ = std::max(4.0f * width, 1e-3f);
    reach_ = std::max(reach_, width);
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(boxes_.size());
        boxes_.emplace_back();
    }
    boxes_[index] = {centre, half, &body};
    body.boxIndex = index;
    cells_[KeyOf(CellOf(centre.x, centre.z))].push_back(index);
}

void StaticBoxes::Remove(PhysicsBody& body) {
    Box& box = boxes_.at(body.boxIndex);
    auto it = cells_.find(KeyOf(CellOf(box.centre.x, box.centre.z)));
    if (it != cells_.end()) {
        std::vector<std::uint32_t>& cell = it->second;
        auto at = std::find(cell.begin(), cell.end(), body.boxIndex);
        if (at != cell.end()) {
            *at = cell.back();
            cell.pop_back();
        }
        if (cell.empty()) cells_.erase(it);
    }
    box.body = nullptr;
    free_.push_back(body.boxIndex);
    if (free_.size() == boxes_.size()) {
        boxes_.clear();
        free_.clear();
    }
}

namespace {

bool SquareToAxes(const glm::quat& r) {
    return r.x == 0.0f && r.y == 0.0f && r.z == 0.0f && (r.w == 1.0f || r.w == -1.0f);
}

}  // namespace

void PhysicsWorld::BoxStatics(std::vector<PhysicsBody*>& joining) {
    std::vector<PhysicsBody*> rest;
    bullet_->statics.Reserve(joining.size());
    std::shared_ptr<btCollisionShape> last;  // a floor's pieces are mostly of one size
    glm::vec3 lastHalf{-1.0f};
    for (PhysicsBody* body : joining) {
        Collider& c = *body->collider;
        Transform& t = body->collider->transform();
        const glm::vec3 scale = glm::abs(t.lossyScale());
        const ColliderShape shape = c.ShapeAt(scale);
        if (!c.isTrigger || shape.kind != ColliderShape::Kind::Box || !SquareToAxes(t.rotation())) {
            rest.push_back(body);
            continue;
        }
        if (!last || shape.halfExtents != lastHalf) {
            last = bullet_->SharedShape(shape);
            lastHalf = shape.halfExtents;
        }
        body->shape = last;
        body->shapeKey = c.ShapeKey();
        body->shapeScale = scale;
        body->object.reset();
        const btVector3 half = static_cast<const btBoxShape*>(body->shape.get())->getHalfExtentsWithMargin();
        bullet_->statics.Add(*body, t.TransformPoint(c.center), ToGlm(half));
        body->boxed = true;
        body->filedMoving = false;
        body->inWorld = true;
        body->queued = false;
    }
    joining.swap(rest);
}

void PhysicsWorld::UnboxStatic(PhysicsBody& body) {
    bullet_->statics.Remove(body);
    body.boxed = false;
    body.inWorld = false;
}

void PhysicsWorld::JoinStatic(std::vector<PhysicsBody*>& joining) {
    // Bullet's tree places each new leaf next to the nearest one and never re-balances: fed a
    // floor row by row it grows about 2 sqrt(N) deep, and every later insert, remove and query
    // walks it. So a big batch of static colliders is built straight into the static tree,
    // balanced: sorted along a space-filling curve and split in halves.
    btDbvtBroadphase& bp = bullet_->broadphase;
    btCollisionWorld& world = bullet_->collision;
    std::vector<btVector3> mins(joining.size()), maxs(joining.size());
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-lo);
    for (size_t i = 0; i < joining.size(); ++i) {
        PhysicsBody& body = *joining[i];
        PrepareObject(body, true);
        body.object->getCollisionShape()->getAabb(body.object->getWorldTransform(), mins[i], maxs[i]);
        const btVector3 c = (mins[i] + maxs[i]) * 0.5f;
        lo.setMin(c);
        hi.setMax(c);
    }
    const btVector3 extent = hi - lo;
    const glm::vec3 cells = 1023.0f / glm::max(ToGlm(extent), glm::vec3(1e-6f));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order(joining.size());  // code, index
    for (size_t i = 0; i < joining.size(); ++i) {
        const glm::uvec3 q = glm::uvec3(ToGlm((mins[i] + maxs[i]) * 0.5f - lo) * cells);
        order[i] = {Interleave(q.x, q.y, q.z), static_cast<std::uint32_t>(i)};
    }
    std::sort(order.begin(), order.end());
    std::vector<btDbvtNode*> leaves;
    leaves.reserve(joining.size());
    for (const auto& [code, i] : order) {
        PhysicsBody& body = *joining[i];
        btCollisionObject* object = body.object.get();
        // What btCollisionWorld::addCollisionObject and btDbvtBroadphase::createProxy do, less
        // the walk of the tree: the proxy goes straight to the static stage.
        auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
            btDbvtProxy(mins[i], maxs[i], object, kStaticGroup, kMovingGroup);
        proxy->m_uniqueId = ++bp.m_gid;
        proxy->stage = btDbvtBroadphase::STAGECOUNT;
        btDbvtProxy*& list = bp.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
        proxy->links[0] = nullptr;
        proxy->links[1] = list;
        if (list) list->links[0] = proxy;
        list = proxy;
        btDbvtNode* leaf = NewNode(nullptr);
        leaf->volume = btDbvtVolume::FromMM(mins[i], maxs[i]);
        leaf->data = proxy;
        leaf->childs[1] = nullptr;
        proxy->leaf = leaf;
        leaves.push_back(leaf);
        object->setWorldArrayIndex(world.getCollisionObjectArray().size());
        world.getCollisionObjectArray().push_back(object);
        object->setBroadphaseHandle(proxy);
        body.filedMoving = false;
        body.inWorld = true;
        body.queued = false;
    }
    btDbvt& fixed = bp.m_sets[1];
    btDbvtNode* built = BuildTree(leaves, 0, leaves.size(), nullptr);
    if (!fixed.m_root) {
        fixed.m_root = built;
    } else {
        btDbvtNode* top = NewNode(nullptr);
        top->childs[0] = fixed.m_root;
        top->childs[1] = built;
        fixed.m_root->parent = top;
        built->parent = top;
        Merge(top->childs[0]->volume, built->volume, top->volume);
        fixed.m_root = top;
    }
    fixed.m_leaves += static_cast<int>(leaves.size());
    // Pairs with what already moves there (a new leaf found them itself when inserted).
    std::vector<btDbvtProxy*> moving;
    EachLeaf each;
    each.out = &moving;
    if (bp.m_sets[0].m_root) btDbvt::enumLeaves(bp.m_sets[0].m_root, each);
    PairWithLeaves pairs;
    pairs.cache = bp.m_paircache;
    for (btDbvtProxy* proxy : moving) {
        pairs.proxy = proxy;
        fixed.collideTV(built, proxy->leaf->volume, pairs);
    }
}

void PhysicsWorld::PrepareObject(PhysicsBody& body, bool shareShape) {
    Collider& c = *body.collider;
    Transform& t = body.collider->transform();
    if (!body.object) {
        body.object = std::make_unique<btCollisionObject>();
        body.object->setUserPointer(&body);
        body.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (body.shape) body.object->setCollisionShape(body.shape.get());  // a static box leaving the boxes
    }
    const glm::vec3 scale = glm::abs(t.lossyScale());
    const glm::vec4 key = c.ShapeKey();
    if (!body.shape || key != body.shapeKey || scale != body.shapeScale) {
        body.shape = shareShape ? bullet_->SharedShape(c.ShapeAt(scale)) : MakeBulletShape(c.ShapeAt(scale));
        body.shapeKey = key;
        body.shapeScale = scale;
        body.object->setCollisionShape(body.shape.get());
    }
    const glm::quat r = t.rotation();
    body.object->setWorldTransform(btTransform(btQuaternion(r.x, r.y, r.z, r.w), ToBt(t.TransformPoint(c.center))));
}

void PhysicsWorld::SyncBody(PhysicsBody& body) {
    Collider& c = *body.collider;
    Transform& t = body.collider->transform();
    const glm::vec3 scale = glm::abs(t.lossyScale());
    const glm::vec4 key = c.ShapeKey();
    const bool reshape = !body.shape || key != body.shapeKey || scale != body.shapeScale;
    // A static box that moved or changed goes into Bullet like any other collider.
    if (body.boxed) UnboxStatic(body);
    // A new shape or a new filter group: the object goes back into the broadphase afresh,
    // so that its pairs are found again from scratch.
    if (body.inWorld && (reshape || body.filedMoving != c.moving_)) {
        bullet_->collision.removeCollisionObject(body.object.get());
        body.inWorld = false;
    }
    PrepareObject(body);
    if (body.inWorld) {
        bullet_->collision.updateSingleAabb(body.object.get());
        return;
    }
    body.filedMoving = c.moving_;
    const int group = c.moving_ ? kMovingGroup : kStaticGroup;
    const int mask = c.moving_ ? (kMovingGroup | kStaticGroup) : kMovingGroup;
    bullet_->collision.addCollisionObject(body.object.get(), group, mask);
    body.inWorld = true;
}

void PhysicsWorld::Step() {
    stepCount_ += 1;
    Sync();
    bullet_->broadphase.calculateOverlappingPairs(&bullet_->dispatcher);
    // The static tree is built once, as colliders join; re-balancing it a leaf per step
    // (Bullet's default after anything comes to rest) walks the whole big tree for nothing.
    bullet_->broadphase.m_fixedleft = 0;
    FindOverlaps();
    Dispatch();
}

void PhysicsWorld::FindOverlaps() {
    btBroadphasePairArray& pairs = bullet_->broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        Collider& a = *BodyOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject))->collider;
        Collider& b = *BodyOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject))->collider;
        if (!a.isTrigger && !b.isTrigger) continue;
        if (!a.moving_ && !b.moving_) continue;  // two colliders that came to rest as static
        if (a.gameObject().IsDestroying() || b.gameObject().IsDestroying()) continue;
        if (!Overlapping(pair, bullet_->dispatcher, bullet_->collision)) continue;
        Touch(a, b);
    }
    MeetStaticBoxes();
    // One pass in pair order gathers the step's events.
    for (auto it = overlaps_.begin(); it != overlaps_.end();) {
        PairState& s = it->second;
        if (s.lastStep != stepCount_) {
            // A collider on an object being destroyed leaves without an exit.
            if (s.a && s.b && !s.a->gameObject().IsDestroying() && !s.b->gameObject().IsDestroying())
                events_.push_back({TriggerEvent::Exit, s.a, s.b, s.genA, s.genB});
            it = overlaps_.erase(it);
            continue;
        }
        if (s.firstStep == stepCount_) events_.push_back({TriggerEvent::Enter, s.a, s.b, s.genA, s.genB});
        events_.push_back({TriggerEvent::Stay, s.a, s.b, s.genA, s.genB});
        ++it;
    }
}

void PhysicsWorld::Touch(Collider& a, Collider& b) {
    Collider& first = a.serial_ < b.serial_ ? a : b;
    Collider& second = &first == &a ? b : a;
    auto [it, fresh] = overlaps_.try_emplace(PairKey{first.serial_, second.serial_});
    PairState& state = it->second;
    if (fresh) {
        state.a = Ref<Collider>(&first);
        state.b = Ref<Collider>(&second);
        state.genA = first.generation_;
        state.genB = second.generation_;
        state.firstStep = stepCount_;
    }
    state.lastStep = stepCount_;
}

void PhysicsWorld::MeetStaticBoxes() {
    if (bullet_->statics.size() == 0) return;
    for (PhysicsBody* body : bullet_->moving) {
        if (!body->inWorld || !body->object) continue;
        Collider& m = *body->collider;
        if (m.gameObject().IsDestroying()) continue;
        const btCollisionObject& object = *body->object;
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        bullet_->statics.Query(ToGlm(lo), ToGlm(hi), [&](const StaticBoxes::Box& box) {
            Collider& s = *box.body->collider;
            if (&s == &m || (!m.isTrigger && !s.isTrigger) || s.gameObject().IsDestroying()) return;
            if (TouchesBox(object, box.centre, box.half)) Touch(m, s);
        });
    }
}

namespace {

// Still the same registration, on an object that is staying.
bool Live(const Ref<Collider>& ref, std::uint32_t generation, std::uint32_t current) {
    return ref && ref->registered() && current == generation && !ref->gameObject().IsDestroying();
}

void Send(TriggerEvent kind, GameObject& to, Collider& other) {
    switch (kind) {
        case TriggerEvent::Enter: to.SendTriggerEnter(other); break;
        case TriggerEvent::Stay: to.SendTriggerStay(other); break;
        case TriggerEvent::Exit: to.SendTriggerExit(other); break;
    }
}

}  // namespace

void PhysicsWorld::Dispatch() {
    std::vector<PendingEvent> events;
    events.swap(events_);
    auto live = [](const PendingEvent& e) {
        return Live(e.a, e.genA, e.a ? e.a->generation_ : 0) && Live(e.b, e.genB, e.b ? e.b->generation_ : 0);
    };
    for (const PendingEvent& e : events) {
        if (!live(e)) continue;
        Send(e.kind, e.a->gameObject(), *e.b);
        // Both sides hear of the same contact, even when the first side's callback switched a
        // collider off or destroyed an object: which side goes first must not decide what the
        // other side sees (a piece taken by the roller still slows the vehicle).
        if (!e.a || !e.b) continue;
        Send(e.kind, e.b->gameObject(), *e.a);
    }
}

float PhysicsWorld::SweepSolid(const CollisionShape& shape, glm::vec3 from, glm::vec3 to, const Collider& self,
                               glm::vec3& hitNormal) {
    if (glm::all(glm::equal(from, to))) return 1.0f;
    SolidSweep sweep;
    sweep.self = self.body_ ? self.body_->object.get() : nullptr;
    sweep.direction = ToBt(to - from);
    const btQuaternion upright(0, 0, 0, 1);
    bullet_->collision.convexSweepTest(static_cast<const btConvexShape*>(shape.bt.get()), btTransform(upright, ToBt(from)), btTransform(upright, ToBt(to)), sweep);
    if (!sweep.hasHit()) return 1.0f;
    hitNormal = glm::normalize(ToGlm(sweep.normal));
    return sweep.m_closestHitFraction;
}

glm::vec3 PhysicsWorld::SolidPenetration(const CollisionShape& shape, glm::vec3 position, const Collider& self) {
    btCollisionObject probe;
    probe.setCollisionShape(shape.bt.get());
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), ToBt(position)));
    SolidContacts contacts;
    contacts.probe = &probe;
    contacts.self = self.body_ ? self.body_->object.get() : nullptr;
    bullet_->collision.contactTest(&probe, contacts);
    return ToGlm(contacts.push);
}

}  // namespace platform

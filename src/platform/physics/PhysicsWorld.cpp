#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/detail/Bullet.h"
#include "platform/physics/detail/SharpOverlap.h"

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

bool Unturned(const btCollisionObject& o) {
    const btMatrix3x3& m = o.getWorldTransform().getBasis();
    return m[0] == btVector3(1, 0, 0) && m[1] == btVector3(0, 1, 0) && m[2] == btVector3(0, 0, 1);
}

// Turned about the vertical alone (a vehicle's roller): its up axis is the world's, exactly.
bool TurnedAboutUpOnly(const btMatrix3x3& m) {
    return m[1] == btVector3(0, 1, 0) && m[0][1] == 0 && m[2][1] == 0;
}

// How close to touching a quick test leaves a pair to Bullet's own test, on either side of
// touching, so that wherever Bullet answers otherwise than the plain geometry the answer is still
// Bullet's. A band is narrowed only where it stays several times wider than the widest gap at
// which Bullet was seen to answer otherwise (pieces of a few metres, anywhere in a big yard);
// CloseContacts_test checks placements about every edge against Bullet asked directly.
struct CloseBand {
    btScalar apart;        // closer than this apart: Bullet's call
    btScalar overlapping;  // overlapping by less than this: Bullet's call
};
// Two boxes with sharp corners, by GJK and EPA without margins: EPA takes shapes closer than
// 0.1 mm as touching, and now and then misses an overlap of up to about 1 mm, so overlaps
// shallower than that stay Bullet's call as they always were.
constexpr CloseBand kSharpBoxes{btScalar(2e-4), btScalar(1e-3)};
// An upright capsule against a sharp box: GJK alone decides (the capsule's radius is its
// margin, so EPA is never asked), within a micrometre of the geometry. A capsule much thinner
// than 1 cm (EPA's 1 mm) is left to the wider band.
constexpr CloseBand kCapsuleAndSharpBox{btScalar(1e-4), btScalar(1e-4)};
constexpr btScalar kWideCapsule = btScalar(1e-2);
// A box turned about the vertical alone against a square one, by Bullet's box-box test: for
// such a pair its face axes alone separate them, tested as here in single precision.
constexpr CloseBand kUprightBoxes{btScalar(1e-4), btScalar(1e-4)};
// Any other pair: 1 mm either side.
constexpr CloseBand kAnyPair{btScalar(1e-3), btScalar(1e-3)};

// How the quick tests answer: clearly apart, clearly overlapping, or too close to call.
std::optional<bool> Call(btScalar separation, const CloseBand& band) {
    if (separation > band.apart) return false;
    if (separation < -band.overlapping) return true;
    return std::nullopt;
}

// Whether the box turned by `at` with half size `half` overlaps the box square to the axes at
// `centre` of half size `boxHalf`, by the separating axis test: the three axes of each box and
// their nine cross products. The separation is the largest gap (negative: the smallest
// overlap) of the boxes' shadows on any of the axes.
std::optional<bool> TurnedBoxTouchesBox(const btTransform& at, const btVector3& half, const btVector3& centre,
                                        const btVector3& boxHalf, const CloseBand& band) {
    const btMatrix3x3& r = at.getBasis();  // column j: the turned box's axis j in the world
    const btVector3 t = at.getOrigin() - centre;
    btScalar ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ar[i][j] = btFabs(r[i][j]);
    btScalar separation = -std::numeric_limits<btScalar>::infinity();
    // The world axes.
    for (int i = 0; i < 3; ++i) {
        const btScalar ra = half[0] * ar[i][0] + half[1] * ar[i][1] + half[2] * ar[i][2];
        separation = std::max(separation, btFabs(t[i]) - ra - boxHalf[i]);
    }
    // The turned box's axes.
    for (int j = 0; j < 3; ++j) {
        const btScalar rb = boxHalf[0] * ar[0][j] + boxHalf[1] * ar[1][j] + boxHalf[2] * ar[2][j];
        const btScalar d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        separation = std::max(separation, btFabs(d) - half[j] - rb);
    }
    // World axis i crossed with turned axis j, where the two are not (nearly) parallel.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const btScalar length = btSqrt(std::max(btScalar(0), 1 - r[i][j] * r[i][j]));
            if (length < btScalar(1e-4)) continue;
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = boxHalf[i1] * ar[i2][j] + boxHalf[i2] * ar[i1][j];
            const btScalar rb = half[j1] * ar[i][j2] + half[j2] * ar[i][j1];
            const btScalar d = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            separation = std::max(separation, (btFabs(d) - ra - rb) / length);
        }
    }
    return Call(separation, band);
}

// Whether an upright capsule (its axis along the world's y) overlaps the box square to the
// axes: the distance from its axis segment to the box, against its radius. Nothing when the
// capsule is tilted.
std::optional<bool> UprightCapsuleTouchesBox(const btTransform& at, const btCapsuleShape& capsule,
                                             const btVector3& centre, const btVector3& boxHalf) {
    const btVector3 axis = at.getBasis().getColumn(capsule.getUpAxis());
    if (axis.x() != 0 || axis.z() != 0) return std::nullopt;
    const btVector3 o = at.getOrigin() - centre;
    const btScalar h = capsule.getHalfHeight();
    // Per axis, how far the segment lies outside the box (0 where they overlap).
    auto outside = [](btScalar lo, btScalar hi, btScalar boxHalfWidth) {
        if (lo > boxHalfWidth) return lo - boxHalfWidth;
        if (hi < -boxHalfWidth) return -boxHalfWidth - hi;
        return btScalar(0);
    };
    const btScalar dx = outside(o.x(), o.x(), boxHalf.x());
    const btScalar dy = outside(o.y() - h, o.y() + h, boxHalf.y());
    const btScalar dz = outside(o.z(), o.z(), boxHalf.z());
    const btScalar gap = btSqrt(dx * dx + dy * dy + dz * dz);
    // Inside the box the segment's depth is not measured: it overlaps by the radius at least.
    return Call(gap - capsule.getRadius(), capsule.getRadius() >= kWideCapsule ? kCapsuleAndSharpBox : kAnyPair);
}

// Distance from the segment p0-p1 to the box of half size `half` centred at the origin, square
// to the axes (all in the box's frame). Along the segment the squared distance is a quadratic
// between the points where the segment crosses a face plane: the least of each piece's least.
double SegmentBoxDistance(const btVector3& p0, const btVector3& p1, const btVector3& half) {
    const double a[3] = {p0.x(), p0.y(), p0.z()};
    const double d[3] = {double(p1.x()) - a[0], double(p1.y()) - a[1], double(p1.z()) - a[2]};
    const double h[3] = {half.x(), half.y(), half.z()};
    double cuts[8] = {0.0, 1.0};
    int count = 1;  // 1.0 goes last, after the crossings
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0) continue;
        for (double side : {-h[i], h[i]}) {
            const double t = (side - a[i]) / d[i];
            if (!(t > 0.0 && t < 1.0)) continue;
            int at = count++;  // kept in order as they come: at most eight
            for (; at > 0 && cuts[at - 1] > t; --at) cuts[at] = cuts[at - 1];
            cuts[at] = t;
        }
    }
    cuts[count++] = 1.0;
    auto squaredAt = [&](double t) {
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double out = std::max(std::fabs(a[i] + d[i] * t) - h[i], 0.0);
            sum += out * out;
        }
        return sum;
    };
    double best = std::min(squaredAt(0.0), squaredAt(1.0));
    for (int k = 0; k + 1 < count; ++k) {
        const double lo = cuts[k], hi = cuts[k + 1];
        if (hi <= lo) continue;
        // On this piece each axis is wholly below, inside or above the box.
        const double mid = 0.5 * (lo + hi);
        double curve = 0.0, slope = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double v = a[i] + d[i] * mid;
            if (v >= -h[i] && v <= h[i]) continue;
            const double offset = a[i] - (v > h[i] ? h[i] : -h[i]);
            curve += d[i] * d[i];
            slope += offset * d[i];
        }
        if (curve > 0.0) best = std::min(best, squaredAt(std::clamp(-slope / curve, lo, hi)));
    }
    return std::sqrt(best);
}

// Whether a capsule overlaps a box as Bullet's convex test finds it: both with their collision
// margins, the capsule a segment grown by its radius, the box one shrunk by its margin and grown
// by it again (its edges rounded).
std::optional<bool> CapsuleTouchesRoundedBox(const btCollisionObject& capsuleObject, const btCollisionObject& boxObject) {
    const auto& capsule = *static_cast<const btCapsuleShape*>(capsuleObject.getCollisionShape());
    const auto& box = *static_cast<const btBoxShape*>(boxObject.getCollisionShape());
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    if (core.x() < 0 || core.y() < 0 || core.z() < 0) return std::nullopt;
    btVector3 end(0, 0, 0);
    end[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btTransform& at = capsuleObject.getWorldTransform();
    const btTransform& boxAt = boxObject.getWorldTransform();
    const btVector3 p0 = boxAt.invXform(at(end));
    const btVector3 p1 = boxAt.invXform(at(-end));
    const double gap = SegmentBoxDistance(p0, p1, core) - double(capsule.getMargin()) - double(box.getMargin());
    return Call(btScalar(gap), kAnyPair);
}

// The quick answer for a pair of a capsule and a box, or of a turned box and an unturned one;
// nothing for other pairs (and for what is too close to call).
std::optional<bool> QuickPairOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    const int ta = a.getCollisionShape()->getShapeType(), tb = b.getCollisionShape()->getShapeType();
    if (ta == CAPSULE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) return CapsuleTouchesRoundedBox(a, b);
    if (ta == BOX_SHAPE_PROXYTYPE && tb == CAPSULE_SHAPE_PROXYTYPE) return CapsuleTouchesRoundedBox(b, a);
    if (ta != BOX_SHAPE_PROXYTYPE || tb != BOX_SHAPE_PROXYTYPE) return std::nullopt;
    const bool squareA = Unturned(a), squareB = Unturned(b);
    if (squareA == squareB) return std::nullopt;  // both unturned are answered before; both turned go to Bullet
    const btCollisionObject& turned = squareA ? b : a;
    const btCollisionObject& square = squareA ? a : b;
    return TurnedBoxTouchesBox(turned.getWorldTransform(),
                               static_cast<const btBoxShape*>(turned.getCollisionShape())->getHalfExtentsWithMargin(),
                               square.getWorldTransform().getOrigin(),
                               static_cast<const btBoxShape*>(square.getCollisionShape())->getHalfExtentsWithMargin(),
                               TurnedAboutUpOnly(turned.getWorldTransform().getBasis()) ? kUprightBoxes : kAnyPair);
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
    // The quick tests answer nearly every pair (the vehicle's capsule and roller against the
    // yard's zones and fences); Bullet's own test decides what they leave.
    if (const std::optional<bool> quick = QuickPairOverlap(*a, *b)) return *quick;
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
    // The quick tests answer nearly every query; GJK decides what they leave.
    std::optional<bool> quick;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        quick = TurnedBoxTouchesBox(object.getWorldTransform(),
                                    static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), boxCentre, boxHalf,
                                    kSharpBoxes);
    else if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
        quick = UprightCapsuleTouchesBox(object.getWorldTransform(), *static_cast<const btCapsuleShape*>(shape),
                                         boxCentre, boxHalf);
    if (quick) return *quick;
    if (!shape->isConvex()) return false;
    // Boxes exactly, without the rounded corners of Bullet's collision margin.
    btBoxShape box(boxHalf);
    box.setMargin(0);
    std::optional<btBoxShape> sharp;  // on the stack: a grazing roller asks this on every step
    const btConvexShape* other = static_cast<const btConvexShape*>(shape);
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        sharp.emplace(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        sharp->setMargin(0);
        other = &*sharp;
    }
    // Bullet's GJK pair detector decides, as it always did (with less work for two sharp boxes).
    return SharpShapesOverlap(*other, object.getWorldTransform(), box, btTransform(btQuaternion(0, 0, 0, 1), boxCentre));
}

}  // namespace

PhysicsBody::PhysicsBody() = default;
PhysicsBody::~PhysicsBody() = default;

PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<Bullet>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders still registered (a world torn down without unloading) let go of their bodies
    // and their boxes.
    std::vector<Collider*> left;
    for (PhysicsBody* b : bodies_) left.push_back(b->collider);
    for (StaticBoxes<Collider>* grid : {&bullet_->statics, &bullet_->wideStatics})
        grid->ForEach([&](std::uint32_t, const StaticBoxes<Collider>::Box& box) {
            if (!box.item->body_) left.push_back(box.item);
        });
    for (Collider* c : left) Unregister(*c);
}

void PhysicsWorld::Register(Collider& c) {
    if (c.registered()) return;
    if (c.serial_ == 0) {
        if (nextSerial_ > std::numeric_limits<std::uint32_t>::max()) {
            std::fprintf(stderr, "fatal: the physics world ran out of collider serials\n");
            std::abort();
        }
        c.serial_ = static_cast<std::uint32_t>(nextSerial_++);
    }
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
    if (!c.registered()) return;
    PhysicsBody* body = c.body_.get();
    const bool selfWatching = !body || body->watchedByCollider;
    if (c.boxed_) {
        // In a teardown the boxes go whole at its end; until then the box stands for nobody.
        if (tearingDown_) (c.boxedWide_ ? bullet_->wideStatics : bullet_->statics).Forget(c.boxPlace_);
        else UnfileBox(c);
        c.boxed_ = false;
    } else if (body->inWorld) {
        bullet_->collision.removeCollisionObject(body->object.get());
    }
    if (selfWatching) c.transform().RemoveObserver(c);
    if (body) {
        if (body->queued) syncList_[body->syncIndex] = nullptr;
        if (!selfWatching) c.transform().RemoveObserver(*body);
        bodies_[body->bodyIndex] = bodies_.back();
        bodies_[body->bodyIndex]->bodyIndex = body->bodyIndex;
        bodies_.pop_back();
    }
    // Its overlaps end here, without exit callbacks (in a teardown, all at once at its end).
    if (!tearingDown_)
        std::erase_if(overlaps_, [&](const auto& entry) {
            return entry.first.first == c.serial_ || entry.first.second == c.serial_;
        });
    bodyCount_ -= 1;
    if (c.moving_) {
        movingCount_ -= 1;
        if (body) RemoveMovingBody(*body);
    }
    c.body_.reset();
}

void PhysicsWorld::ColliderMoved(Collider& c) {
    if (!c.body_) {
        c.body_ = std::make_unique<PhysicsBody>();
        PhysicsBody& body = *c.body_;
        body.collider = &c;
        body.watchedByCollider = true;
        body.inWorld = true;  // as one of the boxes, until its sync files it with Bullet
        body.bodyIndex = static_cast<std::uint32_t>(bodies_.size());
        bodies_.push_back(&body);
    }
    BodyMoved(*c.body_);
}

void PhysicsBody::OnTransformChanged(Transform&) { collider->service<PhysicsWorld>().BodyMoved(*this); }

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

// Smallest batch of static colliders filed among the static boxes in one go; fewer go in one by one.
constexpr size_t kBulkJoin = 64;
// Widest half width (x or z) of a box filed among the static boxes. A wider one (a zone round
// the whole yard) goes to Bullet: among the boxes it would widen every query to its own size.
constexpr float kWidestBoxedHalf = 2.0f;

}  // namespace

void PhysicsWorld::Sync() {
    // Syncing only reads transforms, so the list does not grow while it is walked. Colliders
    // joining as static go in first, together (a level's floor joins in one go).
    // A short list (a step's moving bodies) cannot hold a batch: no list is made for it.
    if (syncList_.size() >= kBulkJoin) {
        std::vector<PhysicsBody*> joining;
        joining.reserve(syncList_.size());
        for (PhysicsBody* body : syncList_)
            if (body && !body->inWorld && !body->collider->moving_) joining.push_back(body);
        if (joining.size() >= kBulkJoin) BoxStatics(joining);
    }
    for (size_t i = 0; i < syncList_.size(); ++i) {
        PhysicsBody* body = syncList_[i];
        if (!body || !body->queued) continue;  // joined in the batch
        body->queued = false;
        SyncBody(*body);
    }
    // A floor joining leaves a list as long as the floor: let it go (a step's list is short).
    if (syncList_.capacity() > kBulkJoin * 64) std::vector<PhysicsBody*>().swap(syncList_);
    else syncList_.clear();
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
        if (!c.isTrigger || shape.kind != ColliderShape::Kind::Box || !SquareToAxes(t.rotation()) ||
            std::max(shape.halfExtents.x, shape.halfExtents.z) > kWidestBoxedHalf) {
            rest.push_back(body);
            continue;
        }
        if (!last || shape.halfExtents != lastHalf) {
            last = bullet_->SharedShape(shape);
            lastHalf = shape.halfExtents;
        }
        // Its half size as Bullet's box of that shape has it (sizes clamped, margin included).
        const btVector3 half = static_cast<const btBoxShape*>(last.get())->getHalfExtentsWithMargin();
        StaticBoxes<Collider>& grid = bullet_->GridFor(half);
        c.boxedWide_ = &grid == &bullet_->wideStatics;
        c.boxPlace_ = grid.Add(c, t.TransformPoint(c.center), ToGlm(half));
        c.boxed_ = true;
        // A box needs no body: the collider watches its transform itself, and a first move
        // gives it a body again (ColliderMoved).
        syncList_[body->syncIndex] = nullptr;
        t.RemoveObserver(*body);
        t.AddObserver(c);
        bodies_[body->bodyIndex] = bodies_.back();
        bodies_[body->bodyIndex]->bodyIndex = body->bodyIndex;
        bodies_.pop_back();
        c.body_.reset();
    }
    // A floor filed among the boxes leaves the list of bodies as long as it was: let the room go.
    if (bodies_.capacity() > kBulkJoin * 64 && bodies_.capacity() > 4 * bodies_.size()) bodies_.shrink_to_fit();
    joining.swap(rest);
}

void PhysicsWorld::UnfileBox(Collider& c) {
    (c.boxedWide_ ? bullet_->wideStatics : bullet_->statics).Remove(c.boxPlace_);
    c.boxed_ = false;
}

void PhysicsWorld::EndTeardown() {
    tearingDown_ = false;
    // The overlaps of every collider that left (or left and came back) end, as Unregister
    // would have ended them.
    auto same = [](const Ref<Collider>& c, std::uint32_t generation) {
        return c && c->registered() && c->generation_ == generation;
    };
    std::erase_if(overlaps_, [&](const auto& entry) {
        return !same(entry.second.a, entry.second.genA) || !same(entry.second.b, entry.second.genB);
    });
    // The boxes of the colliders that stayed are filed again (those that left stand for nobody).
    std::vector<StaticBoxes<Collider>::Box> kept;
    for (StaticBoxes<Collider>* grid : {&bullet_->statics, &bullet_->wideStatics})
        grid->ForEach([&](std::uint32_t, const StaticBoxes<Collider>::Box& box) { kept.push_back(box); });
    bullet_->statics.Clear();
    bullet_->wideStatics.Clear();
    for (const StaticBoxes<Collider>::Box& k : kept) {
        Collider& c = *k.item;
        c.boxPlace_ = (c.boxedWide_ ? bullet_->wideStatics : bullet_->statics).Add(c, k.centre, k.half);
    }
}

void PhysicsWorld::PrepareObject(PhysicsBody& body) {
    Collider& c = *body.collider;
    Transform& t = body.collider->transform();
    if (!body.object) {
        body.object = std::make_unique<btCollisionObject>();
        body.object->setUserPointer(&body);
        body.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (body.shape) body.object->setCollisionShape(body.shape.get());
    }
    const glm::vec3 scale = glm::abs(t.lossyScale());
    const glm::vec4 key = c.ShapeKey();
    if (!body.shape || key != body.shapeKey || scale != body.shapeScale) {
        body.shape = MakeBulletShape(c.ShapeAt(scale));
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
    if (c.boxed_) {
        UnfileBox(c);
        body.inWorld = false;
    }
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
    bullet_->FindPairs();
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
    if (bullet_->statics.size() == 0 && bullet_->wideStatics.size() == 0) return;
    for (PhysicsBody* body : bullet_->moving) {
        if (!body->inWorld || !body->object) continue;
        Collider& m = *body->collider;
        if (m.gameObject().IsDestroying()) continue;
        const btCollisionObject& object = *body->object;
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        auto meet = [&](const StaticBoxes<Collider>::Box& box) {
            Collider& s = *box.item;
            if (&s == &m || (!m.isTrigger && !s.isTrigger) || s.gameObject().IsDestroying()) return;
            if (TouchesBox(object, box.centre, box.half)) Touch(m, s);
        };
        // In either order: the step's events follow the pairs' order, not the order they are met.
        bullet_->statics.Query(ToGlm(lo), ToGlm(hi), meet);
        bullet_->wideStatics.Query(ToGlm(lo), ToGlm(hi), meet);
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
    // The step's events are walked from a second list, which keeps its room from step to step.
    std::vector<PendingEvent> events = std::move(dispatching_);
    events.clear();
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
    events.clear();
    dispatching_ = std::move(events);
}

namespace {

bool SameBits(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const btVector3& a, const btVector3& b) {
    return SameBits(a.x(), b.x()) && SameBits(a.y(), b.y()) && SameBits(a.z(), b.z());
}
bool SameBits(const btTransform& a, const btTransform& b) {
    const btMatrix3x3 &p = a.getBasis(), &q = b.getBasis();
    return SameBits(p[0], q[0]) && SameBits(p[1], q[1]) && SameBits(p[2], q[2]) && SameBits(a.getOrigin(), b.getOrigin());
}
bool SameBits(const ShapeStamp& a, const ShapeStamp& b) {
    return a.type == b.type && a.upAxis == b.upAxis && SameBits(a.margin, b.margin) && SameBits(a.dims, b.dims) &&
           SameBits(a.scaling, b.scaling);
}

// The stamp of a box, sphere or capsule; nothing for other shapes (their queries are not kept).
std::optional<ShapeStamp> StampOf(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE)
        return std::nullopt;
    const auto& convex = static_cast<const btConvexInternalShape&>(shape);
    ShapeStamp stamp;
    stamp.type = type;
    stamp.dims = convex.getImplicitShapeDimensions();
    stamp.scaling = convex.getLocalScaling();
    stamp.margin = convex.getMargin();
    if (type == CAPSULE_SHAPE_PROXYTYPE) stamp.upAxis = static_cast<const btCapsuleShape&>(shape).getUpAxis();
    return stamp;
}

// Bullet's convex sweep against one collider (the time of impact of the two convex shapes),
// answered from the kept answers when it was asked before.
struct SweepAnswer {
    bool hit = false;
    btScalar fraction = 0;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
};

SweepAnswer SweepAgainst(NarrowAnswers& answers, const btConvexShape& cast, const btTransform& from,
                         const btTransform& to, const btConvexShape& other, const btTransform& otherAt) {
    const std::optional<ShapeStamp> castStamp = StampOf(cast), otherStamp = StampOf(other);
    if (castStamp && otherStamp)
        for (size_t i = 0; i < answers.sweepCount; ++i) {
            const NarrowAnswers::Sweep& k = answers.sweeps[i];
            if (SameBits(k.from, from) && SameBits(k.to, to) && SameBits(k.otherAt, otherAt) &&
                SameBits(k.cast, *castStamp) && SameBits(k.other, *otherStamp))
                return {k.hit, k.fraction, k.normal, k.point};
        }
    btConvexCast::CastResult result;
    result.m_allowedPenetration = 0;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btContinuousConvexCollision caster(&cast, &other, &simplex, &depth);
    SweepAnswer answer;
    answer.hit = caster.calcTimeOfImpact(from, to, otherAt, otherAt, result);
    if (answer.hit) {
        answer.fraction = result.m_fraction;
        answer.normal = result.m_normal;
        answer.point = result.m_hitPoint;
    }
    if (castStamp && otherStamp) {
        NarrowAnswers::Sweep& k = answers.sweeps[answers.nextSweep];
        k = {*castStamp, *otherStamp, from, to, otherAt, answer.hit, answer.fraction, answer.normal, answer.point};
        answers.nextSweep = (answers.nextSweep + 1) % NarrowAnswers::kKept;
        answers.sweepCount = std::max(answers.sweepCount, answers.nextSweep == 0 ? NarrowAnswers::kKept : answers.nextSweep);
    }
    return answer;
}

// Bullet's convex sweep over the broadphase (its convexSweepTest), each collider's part answered
// by SweepAgainst; the same candidates, in the same order, with the same results.
struct SweepOverBroadphase : btBroadphaseRayCallback {
    const btConvexShape& cast;
    btTransform from, to;
    SolidSweep& result;
    NarrowAnswers& answers;

    SweepOverBroadphase(const btConvexShape& castShape, const btTransform& fromAt, const btTransform& toAt,
                        SolidSweep& sweep, NarrowAnswers& kept)
        : cast(castShape), from(fromAt), to(toAt), result(sweep), answers(kept) {
        const btVector3 travel = to.getOrigin() - from.getOrigin();
        const btVector3 direction = travel.fuzzyZero() ? btVector3(0, 0, 0) : travel.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = direction.dot(travel);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        if (!shape->isConvex()) {
            btCollisionWorld::objectQuerySingle(&cast, from, to, object, shape, object->getWorldTransform(), result, 0);
            return true;
        }
        SweepAnswer answer = SweepAgainst(answers, cast, from, to, *static_cast<const btConvexShape*>(shape),
                                          object->getWorldTransform());
        if (answer.hit && answer.normal.length2() > btScalar(0.0001) && answer.fraction < result.m_closestHitFraction) {
            answer.normal.normalize();
            btCollisionWorld::LocalConvexResult hit(object, nullptr, answer.normal, answer.point, answer.fraction);
            result.addSingleResult(hit, true);
        }
        return true;
    }
};

// The pushes out of one collider's contacts with the probe, in Bullet's order.
struct ContactPushes : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::vector<btVector3>* all = nullptr;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar depth = -cp.getDistance();
        if (depth <= 0) return 0;
        // The normal points from the second object to the first: away from the other one
        // when the probe comes first.
        const btVector3 out = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        all->push_back(out * depth);
        return 0;
    }
};

// Bullet's contact test of the probe against the solid colliders over the broadphase (its
// contactTest), each collider's contacts answered from the kept answers when asked before.
struct ContactsOverBroadphase : btBroadphaseAabbCallback {
    btCollisionWorld& world;
    btCollisionObject& probe;
    const btCollisionObject* self;
    NarrowAnswers& answers;
    std::optional<ShapeStamp> probeStamp;
    btVector3 push{0, 0, 0};
    std::vector<btVector3>& fresh;

    ContactsOverBroadphase(btCollisionWorld& w, btCollisionObject& p, const btCollisionObject* s, NarrowAnswers& kept)
        : world(w), probe(p), self(s), answers(kept), probeStamp(StampOf(*p.getCollisionShape())),
          fresh(kept.scratch) {}

    void Take(const btVector3& candidate) {
        if (candidate.length2() > push.length2()) push = candidate;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object == &probe || !IsSolidFor(object, self)) return true;
        const std::optional<ShapeStamp> otherStamp = StampOf(*object->getCollisionShape());
        const bool keep = probeStamp && otherStamp;
        if (keep)
            for (size_t i = 0; i < answers.contactCount; ++i) {
                const NarrowAnswers::Contact& k = answers.contacts[i];
                if (SameBits(k.probeAt, probe.getWorldTransform()) && SameBits(k.otherAt, object->getWorldTransform()) &&
                    SameBits(k.probe, *probeStamp) && SameBits(k.other, *otherStamp)) {
                    for (int c = 0; c < k.count; ++c) Take(k.pushes[size_t(c)]);
                    return true;
                }
            }
        fresh.clear();
        ContactPushes pushes;
        pushes.probe = &probe;
        pushes.all = &fresh;
        world.contactPairTest(&probe, object, pushes);
        for (const btVector3& candidate : fresh) Take(candidate);
        if (keep && fresh.size() <= 4) {
            NarrowAnswers::Contact& k = answers.contacts[answers.nextContact];
            k.probe = *probeStamp;
            k.other = *otherStamp;
            k.probeAt = probe.getWorldTransform();
            k.otherAt = object->getWorldTransform();
            k.count = static_cast<int>(fresh.size());
            for (size_t c = 0; c < fresh.size(); ++c) k.pushes[c] = fresh[c];
            answers.nextContact = (answers.nextContact + 1) % NarrowAnswers::kKept;
            answers.contactCount =
                std::max(answers.contactCount, answers.nextContact == 0 ? NarrowAnswers::kKept : answers.nextContact);
        }
        return true;
    }
};

}  // namespace

float PhysicsWorld::SweepSolid(const CollisionShape& shape, glm::vec3 from, glm::vec3 to, const Collider& self,
                               glm::vec3& hitNormal) {
    if (glm::all(glm::equal(from, to))) return 1.0f;
    SolidSweep sweep;
    sweep.self = self.body_ ? self.body_->object.get() : nullptr;
    sweep.direction = ToBt(to - from);
    const btQuaternion upright(0, 0, 0, 1);
    const btTransform fromAt(upright, ToBt(from)), toAt(upright, ToBt(to));
    const auto& cast = *static_cast<const btConvexShape*>(shape.bt.get());
    // The bounds of the shape over the sweep's turn (none: it only slides), as Bullet takes them.
    btVector3 castMin, castMax;
    {
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(fromAt, toAt, 1.0f, linear, angular);
        btTransform turn;
        turn.setIdentity();
        turn.setRotation(fromAt.getRotation());
        cast.calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1.0f, castMin, castMax);
    }
    SweepOverBroadphase over(cast, fromAt, toAt, sweep, bullet_->answers);
    bullet_->broadphase.rayTest(fromAt.getOrigin(), toAt.getOrigin(), over, castMin, castMax);
    if (!sweep.hasHit()) return 1.0f;
    hitNormal = glm::normalize(ToGlm(sweep.normal));
    return sweep.m_closestHitFraction;
}

glm::vec3 PhysicsWorld::SolidPenetration(const CollisionShape& shape, glm::vec3 position, const Collider& self) {
    btCollisionObject probe;
    probe.setCollisionShape(shape.bt.get());
    probe.setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), ToBt(position)));
    ContactsOverBroadphase over(bullet_->collision, probe, self.body_ ? self.body_->object.get() : nullptr,
                                bullet_->answers);
    btVector3 lo, hi;
    shape.bt->getAabb(probe.getWorldTransform(), lo, hi);
    bullet_->broadphase.aabbTest(lo, hi, over);
    return ToGlm(over.push);
}

}  // namespace platform

// Pairs within a millimetre or so of touching: whatever the collision world's quick tests answer
// there must be the collision engine's own answer, which near touching is not always the plain
// geometry's. Each placement is checked against Bullet asked directly, the way the world would
// ask it: a floor's pieces (the static boxes) with sharp corners, a lone box (one Bullet keeps)
// by Bullet's own test for the pair, margins and all.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/Bullet.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Whether the probe overlapped the target on the last step.
struct OverlapSeen : Component {
    bool seen = false;
    void OnTriggerStay(Collider& other) override { seen = seen || other.gameObject().name() == "target"; }
};

btTransform PlacementOf(Transform& t) {
    const glm::quat r = t.rotation();
    const glm::vec3 p = t.position();
    return btTransform(btQuaternion(r.x, r.y, r.z, r.w), btVector3(p.x, p.y, p.z));
}

// Bullet's answer for the probe against a floor's piece: the shapes without margins (a capsule
// keeps its radius) by GJK and EPA, asked when the probe's bounds as Bullet finds them reach the
// piece (near a face, a turned box's corner that Bullet counts as touching within 0.1 mm can lie
// just outside them).
bool BulletSharp(const ColliderShape& probeShape, const btTransform& probeAt, const btTransform& targetAt) {
    // Both boxes of their full size (with the margin Bullet's boxes keep inside), corners sharp.
    std::unique_ptr<btCollisionShape> probe = MakeBulletShape(probeShape);
    std::optional<btBoxShape> sharpProbe;
    if (probeShape.kind == ColliderShape::Kind::Box) {
        sharpProbe.emplace(static_cast<btBoxShape*>(probe.get())->getHalfExtentsWithMargin());
        sharpProbe->setMargin(0);
    }
    ColliderShape unit;
    unit.halfExtents = glm::vec3(0.5f);
    btBoxShape target(static_cast<btBoxShape*>(MakeBulletShape(unit).get())->getHalfExtentsWithMargin());
    target.setMargin(0);
    btVector3 lo, hi;
    probe->getAabb(probeAt, lo, hi);
    const btVector3 half = target.getHalfExtentsWithMargin(), centre = targetAt.getOrigin();
    for (int i = 0; i < 3; ++i)
        if (float(centre[i] + half[i]) < float(lo[i]) || float(centre[i] - half[i]) > float(hi[i])) return false;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(sharpProbe ? &*sharpProbe : static_cast<btConvexShape*>(probe.get()), &target, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = probeAt;
    in.m_transformB = targetAt;
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    return out.m_hasResult && out.m_distance < 0;
}

// Bullet's answer for the probe against a lone box: its own algorithm for the pair, fresh
// contacts, the older collider (the target) first as in Bullet's list of pairs.
struct BulletPairs {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    bool Overlap(const ColliderShape& probeShape, const btTransform& probeAt, const btTransform& targetAt) {
        std::unique_ptr<btCollisionShape> probe = MakeBulletShape(probeShape);
        ColliderShape unit;
        unit.halfExtents = glm::vec3(0.5f);
        std::unique_ptr<btCollisionShape> target = MakeBulletShape(unit);
        btCollisionObject a, b;
        a.setCollisionShape(target.get());
        a.setWorldTransform(targetAt);
        b.setCollisionShape(probe.get());
        b.setWorldTransform(probeAt);
        btCollisionObjectWrapper wa(nullptr, target.get(), &a, targetAt, -1, -1);
        btCollisionObjectWrapper wb(nullptr, probe.get(), &b, probeAt, -1, -1);
        btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        btManifoldResult result(&wa, &wb);
        algorithm->processCollision(&wa, &wb, world.getDispatchInfo(), &result);
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        bool overlap = false;
        for (int i = 0; i < manifolds.size(); ++i)
            for (int k = 0; k < manifolds[i]->getNumContacts(); ++k)
                overlap = overlap || manifolds[i]->getContactPoint(k).getDistance() < 0;
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
        return overlap;
    }
};

struct ContactProbe {
    const char* shape;  // "box" (a unit box) or "capsule" (radius 0.5, height 2, upright)
    glm::vec3 euler;    // its turn, degrees
    glm::vec3 towards;  // the way from the target's centre it comes in from
};

// Puts the probe coming in along `towards` at `gap` from touching the unit box at the origin,
// by the plain geometry (a bisection on where the separating-axis gap changes sign).
glm::vec3 PlaceAt(const ContactProbe& p, const ColliderShape& shape, const btTransform& turn, double gap) {
    const glm::vec3 dir = glm::normalize(p.towards);
    auto separation = [&](double along) {
        const glm::dvec3 centre = glm::dvec3(dir) * along;
        const btMatrix3x3& r = turn.getBasis();
        double worst = -1e30;
        if (shape.kind == ColliderShape::Kind::Capsule) {
            // An upright segment of half height 0.5 and radius 0.5.
            auto out = [](double lo, double hi) { return lo > 0.5 ? lo - 0.5 : (hi < -0.5 ? -0.5 - hi : 0.0); };
            const double dx = out(centre.x, centre.x), dy = out(centre.y - 0.5, centre.y + 0.5), dz = out(centre.z, centre.z);
            return std::sqrt(dx * dx + dy * dy + dz * dz) - 0.5;
        }
        // The world's axes and the probe's: near enough to where it first touches for choosing
        // placements (each is checked against Bullet wherever it lands).
        for (int i = 0; i < 3; ++i) {
            double reach = 0.0;
            for (int j = 0; j < 3; ++j) reach += 0.5 * std::abs(double(r[i][j]));
            worst = std::max(worst, std::abs(centre[i]) - reach - 0.5);
        }
        for (int j = 0; j < 3; ++j) {
            double d = 0.0, reach = 0.0;
            for (int i = 0; i < 3; ++i) {
                d += centre[i] * double(r[i][j]);
                reach += 0.5 * std::abs(double(r[i][j]));
            }
            worst = std::max(worst, std::abs(d) - 0.5 - reach);
        }
        return worst;
    };
    double lo = 0.0, hi = 4.0;
    for (int i = 0; i < 80; ++i) {
        const double mid = 0.5 * (lo + hi);
        (separation(mid) > 0 ? hi : lo) = mid;
    }
    return glm::vec3(glm::dvec3(dir) * (hi + gap));
}

// The probe moved from placement to placement over one target (alone, or the first piece of a
// floor of 100), checked on each step against Bullet's own answer there.
void CheckPlacements(bool floor, const std::vector<ContactProbe>& probes, const std::vector<double>& gaps,
                     int randomPlacements) {
    TestWorld tw;
    for (int i = 0; i < (floor ? 100 : 1); ++i) {
        GameObject& piece = tw.Create(i == 0 ? "target" : "piece" + std::to_string(i));
        piece.transform().SetPosition(i == 0 ? glm::vec3(0.0f) : glm::vec3(10.0f + 2.0f * float(i), 0.0f, 0.0f));
        piece.AddComponent<BoxCollider>().isTrigger = true;
    }
    // A box and a capsule probe, each waiting high above the floor when not in use.
    GameObject& boxProbe = tw.Create("box probe");
    boxProbe.AddComponent<BoxCollider>().isTrigger = true;
    GameObject& capsuleProbe = tw.Create("capsule probe");
    auto& capsule = capsuleProbe.AddComponent<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    capsule.isTrigger = true;
    auto& boxSeen = boxProbe.AddComponent<OverlapSeen>();
    auto& capsuleSeen = capsuleProbe.AddComponent<OverlapSeen>();
    auto park = [&] {
        boxProbe.transform().SetPosition({0, 50, 0});
        capsuleProbe.transform().SetPosition({0, 60, 0});
        tw.world().physics().Step();
    };
    park();
    park();  // moved once: both probes are moving colliders from here on
    BulletPairs pairs;
    int overlaps = 0, apart = 0;
    auto check = [&](const ContactProbe& p, double gap) {
        const bool isBox = std::string(p.shape) == "box";
        GameObject& probe = isBox ? boxProbe : capsuleProbe;
        OverlapSeen& seen = isBox ? boxSeen : capsuleSeen;
        const ColliderShape shape = probe.GetComponent<Collider>()->ShapeAt(glm::vec3(1.0f));
        probe.transform().SetEulerAngles(p.euler);
        probe.transform().SetPosition(PlaceAt(p, shape, PlacementOf(probe.transform()), gap));
        seen.seen = false;
        tw.world().physics().Step();
        const btTransform probeAt = PlacementOf(probe.transform());
        const btTransform targetAt(btQuaternion(0, 0, 0, 1), btVector3(0, 0, 0));
        const bool bullet = floor ? BulletSharp(shape, probeAt, targetAt) : pairs.Overlap(shape, probeAt, targetAt);
        EXPECT_EQ(seen.seen, bullet) << p.shape << " turned " << p.euler.x << "," << p.euler.y << "," << p.euler.z
                                     << " coming along " << p.towards.x << "," << p.towards.y << "," << p.towards.z
                                     << " at a gap of " << gap << (floor ? " over a floor" : " by a lone box");
        (bullet ? overlaps : apart) += 1;
        park();
    };
    for (const ContactProbe& p : probes)
        for (double gap : gaps) check(p, gap);
    std::mt19937 random(29);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < randomPlacements; ++i) {
        // Turned about the vertical alone, as a vehicle's roller is (a tilted box overlapping a
        // piece by more than a millimetre counts as overlapping, where Bullet's EPA now and then
        // misses it).
        const bool capsule = i % 4 == 3;
        const float yaw = float(360.0 * unit(random));
        const ContactProbe p{capsule ? "capsule" : "box",
                      {0.0f, yaw, 0.0f},
                      {float(unit(random) - 0.5), float(i % 3 == 0 ? 4.0 : unit(random) - 0.5), float(unit(random) - 0.5)}};
        check(p, (unit(random) - 0.5) * 2.6e-3);
    }
    EXPECT_GT(overlaps, 0);
    EXPECT_GT(apart, 0);
}

// Gaps (negative: overlaps) about the edges of every band the quick tests leave to Bullet.
const std::vector<double> kGaps = {-1.2e-3, -9e-4, -3e-4, -2.2e-4, -1.5e-4, -5e-5, 0.0,
                                   5e-5,    1.2e-4, 1.8e-4, 2.2e-4,  3e-4,    9e-4, 1.2e-3};

const std::vector<ContactProbe> kProbes = {
    {"box", {0, 30, 0}, {1, 0, 0}},      // a roller's end against a piece's side
    {"box", {0, 30, 0}, {0, 1, 0}},      // a roller dipping into a piece's top
    {"box", {0, 1, 0}, {1, 0, 0.2f}},    // nearly square, against a side
    {"box", {0, 45, 0}, {1, 0.3f, 1}},   // a corner first
    {"box", {12, 30, 5}, {1, 0.2f, 0}},  // tilted as well
    {"capsule", {0, 0, 0}, {1, 0, 0}},   {"capsule", {0, 0, 0}, {1, 0, 1}},
    {"capsule", {0, 0, 0}, {0, 1, 0}},   {"capsule", {0, 0, 0}, {1, 1, 0.5f}},
};

}  // namespace

TEST(CloseContacts, AFloorsPiecesAreMetAsBulletMeetsTheirSharpBoxes) {
    CheckPlacements(true, kProbes, kGaps, 2000);
}

TEST(CloseContacts, ALoneBoxIsMetAsBulletsOwnTestForThePairMeetsIt) {
    CheckPlacements(false, kProbes, kGaps, 2000);
}

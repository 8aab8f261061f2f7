// The sharp-shape overlap test answers exactly as Bullet's GJK pair detector does, wherever two
// boxes without margins meet: placements near touching (where GJK, EPA and the detector's first
// pass each have their say), deep, and apart; and the copies of Bullet's simplex and penetration
// depth solver it uses give their originals' answers bit for bit.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <gtest/gtest.h>

#include "platform/physics/detail/BoxPenetration.h"
#include "platform/physics/detail/SharpOverlap.h"
#include "platform/physics/detail/SharpSimplex.h"

using namespace platform;

namespace {

struct Placement {
    btVector3 half, otherHalf;
    btTransform at, otherAt;
};

// A box (turned about the vertical, or any way) coming in towards a square one along a random
// way, placed at a random gap of up to `reach` on either side of where their bounds first meet
// (near enough to touching for the bands that matter, at random elsewhere).
Placement RandomPlacement(std::mt19937& random, int kind, double reach) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto u = [&] { return btScalar(unit(random)); };
    Placement p;
    p.half = btVector3(0.2f + 1.5f * u(), 0.1f + 0.5f * u(), 0.1f + 0.5f * u());
    p.otherHalf = btVector3(0.05f + 0.5f * u(), 0.02f + 0.3f * u(), 0.05f + 0.5f * u());
    const btQuaternion turn = kind == 0 ? btQuaternion(btVector3(0, 1, 0), 6.283f * u())
                                        : btQuaternion(btVector3(u() - 0.5f, u() - 0.5f, u() - 0.5f).normalized(), 6.283f * u());
    const btVector3 centre(200 * (u() - 0.5f), u(), 200 * (u() - 0.5f));
    btVector3 way(u() - 0.5f, u() - 0.5f, u() - 0.5f);
    way.normalize();
    p.otherAt = btTransform(btQuaternion(0, 0, 0, 1), centre);
    // Where the turned box's bounds reach the square box along `way`.
    const btMatrix3x3 r(turn);
    btVector3 extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = p.half[0] * btFabs(r[i][0]) + p.half[1] * btFabs(r[i][1]) + p.half[2] * btFabs(r[i][2]) + p.otherHalf[i];
    btScalar along = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i)
        if (btFabs(way[i]) > 1e-6f) along = std::min(along, extent[i] / btFabs(way[i]));
    p.at = btTransform(turn, centre + way * btScalar(along + (unit(random) - 0.5) * 2 * reach));
    return p;
}

}  // namespace

TEST(SharpOverlap, AnswersAsBulletsPairDetectorDoes) {
    std::mt19937 random(7);
    int overlaps = 0, apart = 0;
    for (int i = 0; i < 6000; ++i) {
        const int kind = i % 2;
        const double reach = i % 3 == 0 ? 0.5 : 2e-3;
        const Placement p = RandomPlacement(random, kind, reach);
        btBoxShape box(p.half), other(p.otherHalf);
        box.setMargin(0);
        other.setMargin(0);
        const bool bullet = SharpShapesOverlapByBullet(box, p.at, other, p.otherAt);
        ASSERT_EQ(SharpShapesOverlap(box, p.at, other, p.otherAt), bullet) << "placement " << i;
        (bullet ? overlaps : apart) += 1;
    }
    EXPECT_GT(overlaps, 1000);
    EXPECT_GT(apart, 1000);
}

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a.x(), &b.x(), sizeof(btScalar)) == 0 && std::memcmp(&a.y(), &b.y(), sizeof(btScalar)) == 0 &&
           std::memcmp(&a.z(), &b.z(), sizeof(btScalar)) == 0;
}

// The copy of Bullet's penetration depth solver gives its answer bit for bit: whether it finds
// an overlap and, where it does, its witness points and normal. The boxes are placed as the pair
// detector hands them over, about the midpoint of their centres.
TEST(SharpOverlap, BoxPenetrationIsBulletsBitForBit) {
    std::mt19937 random(11);
    int found = 0;
    for (int i = 0; i < 4000; ++i) {
        Placement p = RandomPlacement(random, i % 2, i % 4 == 0 ? 0.5 : 2e-3);
        const btVector3 offset = (p.at.getOrigin() + p.otherAt.getOrigin()) * btScalar(0.5);
        p.at.getOrigin() -= offset;
        p.otherAt.getOrigin() -= offset;
        btBoxShape box(p.half), other(p.otherHalf);
        box.setMargin(0);
        other.setMargin(0);
        ASSERT_TRUE(SharpBoxesForPenetration(box, other));
        BoxPenetration ours, bullets;
        const bool overlapping = SharpBoxesPenetrationByBullet(box, p.at, other, p.otherAt, bullets);
        ASSERT_EQ(SharpBoxesPenetration(box, p.at, other, p.otherAt, ours), overlapping) << "placement " << i;
        if (!overlapping) continue;
        found += 1;
        EXPECT_TRUE(SameBits(ours.witnessOnA, bullets.witnessOnA)) << "placement " << i;
        EXPECT_TRUE(SameBits(ours.witnessOnB, bullets.witnessOnB)) << "placement " << i;
        EXPECT_TRUE(SameBits(ours.normal, bullets.normal)) << "placement " << i;
    }
    EXPECT_GT(found, 500);
    EXPECT_LT(found, 3500);
}

// The pair detector's simplex keeps step with Bullet's: vertices added one by one around the
// origin (at the scales of a roller near a floor piece and of whole boxes, now and then one
// again), each time the same closest point, reduced simplex, closest points and membership.
TEST(SharpOverlap, SimplexIsBulletsBitForBit) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int run = 0; run < 3000; ++run) {
        const float scale = run % 3 == 0 ? 1.0f : run % 3 == 1 ? 1e-3f : 1e-5f;
        const btVector3 shift(unit(random), unit(random), unit(random));
        SharpSimplex ours;
        btVoronoiSimplexSolver bullets;
        ours.reset();
        bullets.reset();
        btVector3 last(0, 0, 0);
        for (int k = 0; k < 6; ++k) {
            const btVector3 p = shift + btVector3(unit(random), unit(random), unit(random)) * scale;
            const btVector3 q = shift + btVector3(unit(random), unit(random), unit(random)) * scale * 0.5f;
            const btVector3 w = k == 5 ? last : p - q;
            ASSERT_EQ(ours.inSimplex(w), bullets.inSimplex(w)) << "run " << run << " vertex " << k;
            if (bullets.fullSimplex()) break;
            ours.addVertex(w, p, q);
            bullets.addVertex(w, p, q);
            last = w;
            btVector3 v1, v2, a1, b1, a2, b2;
            ASSERT_EQ(ours.closest(v1), bullets.closest(v2)) << "run " << run << " vertex " << k;
            ASSERT_TRUE(SameBits(v1, v2)) << "run " << run << " vertex " << k;
            ASSERT_EQ(ours.fullSimplex(), bullets.fullSimplex()) << "run " << run << " vertex " << k;
            ours.compute_points(a1, b1);
            bullets.compute_points(a2, b2);
            ASSERT_TRUE(SameBits(a1, a2) && SameBits(b1, b2)) << "run " << run << " vertex " << k;
        }
    }
}

// Boxes with a margin, or flat ones, are not the copy's to measure.
TEST(SharpOverlap, BoxPenetrationTakesOnlySharpBoxes) {
    btBoxShape sharp(btVector3(0.5f, 0.5f, 0.5f)), rounded(btVector3(0.5f, 0.5f, 0.5f)), flat(btVector3(0.5f, 0.0f, 0.5f));
    sharp.setMargin(0);
    flat.setMargin(0);
    btCapsuleShape capsule(0.5f, 1.0f);
    EXPECT_TRUE(SharpBoxesForPenetration(sharp, sharp));
    EXPECT_FALSE(SharpBoxesForPenetration(sharp, rounded));
    EXPECT_FALSE(SharpBoxesForPenetration(flat, sharp));
    EXPECT_FALSE(SharpBoxesForPenetration(sharp, capsule));
}

// Shapes with a margin are left to Bullet's detector whole.
TEST(SharpOverlap, ShapesWithAMarginGetBulletsAnswer) {
    btCapsuleShape capsule(0.5f, 1.0f);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    box.setMargin(0);
    for (float x : {0.9f, 0.999f, 1.0f, 1.001f, 1.1f}) {
        const btTransform at(btQuaternion(0, 0, 0, 1), btVector3(x, 0, 0)), boxAt = btTransform::getIdentity();
        EXPECT_EQ(SharpShapesOverlap(capsule, at, box, boxAt), SharpShapesOverlapByBullet(capsule, at, box, boxAt))
            << "at x " << x;
    }
}

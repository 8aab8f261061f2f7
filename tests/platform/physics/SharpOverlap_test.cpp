// The sharp-shape overlap test answers exactly as Bullet's GJK pair detector does, wherever two
// boxes without margins meet: placements near touching (where GJK, EPA and the detector's first
// pass each have their say), deep, and apart.

#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "platform/physics/detail/SharpOverlap.h"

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

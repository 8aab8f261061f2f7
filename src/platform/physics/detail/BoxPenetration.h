#pragma once
// Private to src/platform/physics/: how deep two boxes without collision margins (a roller and a
// floor piece, corners sharp) overlap, exactly as Bullet's GJK-EPA penetration depth solver finds
// it (btGjkEpaPenetrationDepthSolver with btGjkEpaSolver2, Bullet 3.24).

#include <btBulletCollisionCommon.h>

namespace platform {

// The solver's answer for an overlap: its witness points on each box and its normal (from a
// towards b), in the frame of the boxes' transforms.
struct BoxPenetration {
    btVector3 witnessOnA{0, 0, 0};
    btVector3 witnessOnB{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

// Whether both are boxes this solver can answer for: no margins, every half size above zero.
bool SharpBoxesForPenetration(const btConvexShape& a, const btConvexShape& b);

// Whether Bullet's solver finds the boxes overlapping (for one of its guesses GJK ends inside and
// EPA measures, before another finds a distance apart); when so, `out` holds its answer bit for
// bit. Where it does not, the solver's distance apart is not measured.
bool SharpBoxesPenetration(const btBoxShape& a, const btTransform& atA, const btBoxShape& b, const btTransform& atB,
                           BoxPenetration& out);

// Bullet's solver itself, for the same question (for comparing).
bool SharpBoxesPenetrationByBullet(const btBoxShape& a, const btTransform& atA, const btBoxShape& b,
                                   const btTransform& atB, BoxPenetration& out);

}  // namespace platform

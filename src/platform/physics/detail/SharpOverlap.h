#pragma once
// Private to src/platform/physics/: whether two convex shapes without collision margins (the
// sharp boxes of a roller and a floor piece) overlap, exactly as Bullet's GJK pair detector
// (btGjkPairDetector with btGjkEpaPenetrationDepthSolver, Bullet 3.24) finds it: its distance
// below zero.

#include <btBulletCollisionCommon.h>

namespace platform {

// The pair detector's answer, reached with less work where it can be: the detector runs a first
// intersection pass, then GJK, then EPA when GJK leaves it in doubt; the first pass only matters
// when GJK would leave EPA out, so it is run (by Bullet's own detector) only then. GJK keeps its
// simplex in the copy in SharpSimplex.h; for two boxes EPA is the copy in BoxPenetration.h.
// Shapes with a margin go to Bullet's detector whole.
bool SharpShapesOverlap(const btConvexShape& a, const btTransform& atA, const btConvexShape& b, const btTransform& atB);

// Bullet's own detector, whole (for comparing).
bool SharpShapesOverlapByBullet(const btConvexShape& a, const btTransform& atA, const btConvexShape& b,
                                const btTransform& atB);

}  // namespace platform

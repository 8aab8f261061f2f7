// Bullet's GJK pair detector as far as "do these overlap" goes, for shapes without margins. The
// steps and the arithmetic are those of btGjkPairDetector::getClosestPointsNonVirtual in Bullet
// 3.24 (zlib licence, Copyright (c) 2003-2006 Erwin Coumans), kept in its order and with its
// expressions so that every rounding is the same; only the first intersection pass is moved to
// where its answer is used, GJK's simplex is the inline copy of Bullet's in SharpSimplex.h, and
// two boxes' penetration depth is measured by the copy of Bullet's solver in BoxPenetration.cpp.
// Check it again when Bullet changes.

#include "platform/physics/detail/SharpOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "platform/physics/detail/BoxPenetration.h"
#include "platform/physics/detail/SharpSimplex.h"

// Bullet's own: below this distance GJK's doubtful answers go to EPA.
extern btScalar gGjkEpaPenetrationTolerance;

namespace platform {

namespace {

constexpr btScalar kRelError2 = btScalar(1.0e-6);  // Bullet's REL_ERROR2 in single precision
constexpr int kMaxIterations = 1000;

// As btConvexShape::localGetSupportVertexWithoutMarginNonVirtual finds it; a box's here, inline.
btVector3 SupportOf(const btConvexShape& s, const btVector3& direction) {
    if (s.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3& half = static_cast<const btBoxShape&>(s).getImplicitShapeDimensions();
        return btVector3(direction.x() >= 0 ? half.x() : -half.x(), direction.y() >= 0 ? half.y() : -half.y(),
                         direction.z() >= 0 ? half.z() : -half.z());
    }
    return s.localGetSupportVertexWithoutMarginNonVirtual(direction);
}

}  // namespace

bool SharpShapesOverlapByBullet(const btConvexShape& a, const btTransform& atA, const btConvexShape& b,
                                const btTransform& atB) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(&a, &b, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = atA;
    in.m_transformB = atB;
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    return out.m_hasResult && out.m_distance < 0;
}

bool SharpShapesOverlap(const btConvexShape& a, const btTransform& atA, const btConvexShape& b, const btTransform& atB) {
    if (a.getMarginNonVirtual() != 0 || b.getMarginNonVirtual() != 0 || (a.isConvex2d() && b.isConvex2d()))
        return SharpShapesOverlapByBullet(a, atA, b, atB);
    const btScalar maximumDistanceSquared = btScalar(BT_LARGE_FLOAT);  // the input's default
    btTransform localTransA = atA;
    btTransform localTransB = atB;
    const btVector3 positionOffset = (localTransA.getOrigin() + localTransB.getOrigin()) * btScalar(0.5);
    localTransA.getOrigin() -= positionOffset;
    localTransB.getOrigin() -= positionOffset;

    SharpSimplex simplexSolver;
    btVector3 cachedSeparatingAxis(0, 1, 0);
    btScalar distance = btScalar(0.);
    btVector3 normalInB(btScalar(0.), btScalar(0.), btScalar(0.));
    btVector3 orgNormalInB(0, 0, 0);
    bool isValid = false;
    bool checkSimplex = false;
    int degenerateSimplex = 0;
    int iteration = 0;
    const btScalar margin = btScalar(0.);

    // GJK (the detector's second pass).
    {
        btScalar squaredDistance = BT_LARGE_FLOAT;
        btScalar delta = btScalar(0.);
        simplexSolver.reset();
        for (;;) {
            btVector3 separatingAxisInA = (-cachedSeparatingAxis) * localTransA.getBasis();
            btVector3 separatingAxisInB = cachedSeparatingAxis * localTransB.getBasis();
            btVector3 pInA = SupportOf(a, separatingAxisInA);
            btVector3 qInB = SupportOf(b, separatingAxisInB);
            btVector3 pWorld = localTransA(pInA);
            btVector3 qWorld = localTransB(qInB);
            btVector3 w = pWorld - qWorld;
            delta = cachedSeparatingAxis.dot(w);
            if ((delta > btScalar(0.0)) && (delta * delta > squaredDistance * maximumDistanceSquared)) {
                degenerateSimplex = 10;
                checkSimplex = true;
                break;
            }
            if (simplexSolver.inSimplex(w)) {
                degenerateSimplex = 1;
                checkSimplex = true;
                break;
            }
            btScalar f0 = squaredDistance - delta;
            btScalar f1 = squaredDistance * kRelError2;
            if (f0 <= f1) {
                degenerateSimplex = f0 <= btScalar(0.) ? 2 : 11;
                checkSimplex = true;
                break;
            }
            simplexSolver.addVertex(w, pWorld, qWorld);
            btVector3 newCachedSeparatingAxis;
            if (!simplexSolver.closest(newCachedSeparatingAxis)) {
                degenerateSimplex = 3;
                checkSimplex = true;
                break;
            }
            if (newCachedSeparatingAxis.length2() < kRelError2) {
                cachedSeparatingAxis = newCachedSeparatingAxis;
                degenerateSimplex = 6;
                checkSimplex = true;
                break;
            }
            btScalar previousSquaredDistance = squaredDistance;
            squaredDistance = newCachedSeparatingAxis.length2();
            if (previousSquaredDistance - squaredDistance <= SIMD_EPSILON * previousSquaredDistance) {
                checkSimplex = true;
                degenerateSimplex = 12;
                break;
            }
            cachedSeparatingAxis = newCachedSeparatingAxis;
            if (iteration++ > kMaxIterations) break;
            if (simplexSolver.fullSimplex()) {
                degenerateSimplex = 13;
                break;
            }
        }
        if (checkSimplex) {
            btVector3 pointOnA, pointOnB;
            simplexSolver.compute_points(pointOnA, pointOnB);
            normalInB = cachedSeparatingAxis;
            btScalar lenSqr = cachedSeparatingAxis.length2();
            if (lenSqr < kRelError2) degenerateSimplex = 5;
            if (lenSqr > SIMD_EPSILON * SIMD_EPSILON) {
                btScalar rlen = btScalar(1.) / btSqrt(lenSqr);
                normalInB *= rlen;
                distance = ((btScalar(1.) / rlen) - margin);
                isValid = true;
                orgNormalInB = normalInB;
            }
        }
    }

    const bool catchDegeneratePenetrationCase =
        degenerateSimplex && ((distance + margin) < gGjkEpaPenetrationTolerance);
    // GJK leaves EPA out: then only the first pass can still call it in, and Bullet's own
    // detector, first pass and all, gives the answer.
    if (isValid && !catchDegeneratePenetrationCase) return SharpShapesOverlapByBullet(a, atA, b, atB);

    // EPA.
    {
        btVector3 tmpPointOnA, tmpPointOnB;
        cachedSeparatingAxis.setZero();
        bool isValid2;
        if (SharpBoxesForPenetration(a, b)) {
            // Where Bullet's depth solver finds no overlap it measures how far apart the shapes
            // are instead (a distance never below zero) or finds nothing: the answer is "apart".
            BoxPenetration depth;
            if (!SharpBoxesPenetration(static_cast<const btBoxShape&>(a), localTransA,
                                       static_cast<const btBoxShape&>(b), localTransB, depth))
                return false;
            isValid2 = true;
            tmpPointOnA = depth.witnessOnA;
            tmpPointOnB = depth.witnessOnB;
            cachedSeparatingAxis = depth.normal;
        } else {
            // The depth solver only resets the simplex it is given: GJK's is not asked again.
            btVoronoiSimplexSolver unused;
            btGjkEpaPenetrationDepthSolver solver;
            isValid2 = solver.calcPenDepth(unused, &a, &b, localTransA, localTransB, cachedSeparatingAxis,
                                           tmpPointOnA, tmpPointOnB, nullptr);
        }
        if (cachedSeparatingAxis.length2()) {
            if (isValid2) {
                btVector3 tmpNormalInB = tmpPointOnB - tmpPointOnA;
                btScalar lenSqr = tmpNormalInB.length2();
                if (lenSqr <= (SIMD_EPSILON * SIMD_EPSILON)) {
                    tmpNormalInB = cachedSeparatingAxis;
                    lenSqr = cachedSeparatingAxis.length2();
                }
                if (lenSqr > (SIMD_EPSILON * SIMD_EPSILON)) {
                    tmpNormalInB /= btSqrt(lenSqr);
                    btScalar distance2 = -(tmpPointOnA - tmpPointOnB).length();
                    if (!isValid || (distance2 < distance)) {
                        distance = distance2;
                        normalInB = tmpNormalInB;
                        isValid = true;
                    }
                }
            } else if (cachedSeparatingAxis.length2() > btScalar(0.)) {
                btScalar distance2 = (tmpPointOnA - tmpPointOnB).length() - margin;
                if (!isValid || (distance2 < distance)) {
                    distance = distance2;
                    normalInB = cachedSeparatingAxis;
                    normalInB.normalize();
                    isValid = true;
                }
            }
        }
    }

    if (!(isValid && ((distance < 0) || (distance * distance < maximumDistanceSquared)))) return false;
    // The detector's last look: along GJK's own axis (d2) and both ways along the answer's normal
    // (d1, d0). It can only raise the distance, to d2 when d2 beats the other three: an answer
    // apart stays apart, and an overlap stays one unless d2 finds the shapes apart.
    if (!(distance < 0)) return false;
    if (!orgNormalInB.length2()) return true;
    // The shapes' distance along n (from b towards a): their supports against and along n.
    const auto lookAlong = [&](const btVector3& n, const btMatrix3x3& basisA, const btMatrix3x3& basisB) {
        const btVector3 w = localTransA(SupportOf(a, (-n) * basisA)) - localTransB(SupportOf(b, n * basisB));
        return n.dot(w) - margin;
    };
    const btScalar d2 = lookAlong(orgNormalInB, localTransA.getBasis(), localTransB.getBasis());
    if (!(d2 >= 0)) return true;
    const btScalar d1 = lookAlong(-normalInB, localTransA.getBasis(), localTransB.getBasis());
    const btScalar d0 = lookAlong(normalInB, atA.getBasis(), atB.getBasis());
    return !(d2 > d0 && d2 > d1 && d2 > distance);
}

}  // namespace platform

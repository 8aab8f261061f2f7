#pragma once
// Private to src/platform/physics/: the simplex GJK keeps while it looks for the closest points of
// two convex shapes, exactly as Bullet's btVoronoiSimplexSolver keeps it, defined here so that the
// pair detector's loop in SharpOverlap.cpp has it inline. The steps and the arithmetic are those
// of btVoronoiSimplexSolver.cpp in Bullet 3.24 (zlib licence, Copyright (c) 2003-2006 Erwin
// Coumans), kept in their order and with their expressions so that every rounding is the same.
// Parts of the source are "from the book Real-Time Collision Detection by Christer Ericson,
// published by Morgan Kaufmann Publishers, (c) 2005 Elsevier Inc." Altered from Bullet's source
// only in being inline and without what the pair detector does not ask. Check it again when
// Bullet changes.

#include <cfloat>

#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace platform {

class SharpSimplex {
public:
    // An empty simplex.
    void reset() {
        m_cachedValidClosest = false;
        m_numVertices = 0;
        m_needsUpdate = true;
        m_lastW = btVector3(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
        m_cachedBC.reset();
    }

    // Adds the difference w of the shapes' support points p and q.
    void addVertex(const btVector3& w, const btVector3& p, const btVector3& q) {
        m_lastW = w;
        m_needsUpdate = true;
        m_simplexVectorW[m_numVertices] = w;
        m_simplexPointsP[m_numVertices] = p;
        m_simplexPointsQ[m_numVertices] = q;
        m_numVertices++;
    }

    // The point of the simplex closest to the origin (the simplex reduced to the vertices it
    // needs), and whether it was found.
    bool closest(btVector3& v) {
        bool succes = updateClosestVectorAndPoints();
        v = m_cachedV;
        return succes;
    }

    // Whether w is a vertex of the simplex (within Bullet's threshold) or the one added last.
    bool inSimplex(const btVector3& w) {
        bool found = false;
        int i, numverts = m_numVertices;
        for (i = 0; i < numverts; i++) {
            if (m_simplexVectorW[i].distance2(w) <= m_equalVertexThreshold) {
                found = true;
                break;
            }
        }
        // In case the last w was removed already.
        if (w == m_lastW) return true;
        return found;
    }

    bool fullSimplex() const { return (m_numVertices == 4); }

    // The closest points on each shape.
    void compute_points(btVector3& p1, btVector3& p2) {
        updateClosestVectorAndPoints();
        p1 = m_cachedP1;
        p2 = m_cachedP2;
    }

private:
    void removeVertex(int index) {
        m_numVertices--;
        m_simplexVectorW[index] = m_simplexVectorW[m_numVertices];
        m_simplexPointsP[index] = m_simplexPointsP[m_numVertices];
        m_simplexPointsQ[index] = m_simplexPointsQ[m_numVertices];
    }

    void reduceVertices(const btUsageBitfield& usedVerts) {
        if ((m_numVertices >= 4) && (!usedVerts.usedVertexD)) removeVertex(3);
        if ((m_numVertices >= 3) && (!usedVerts.usedVertexC)) removeVertex(2);
        if ((m_numVertices >= 2) && (!usedVerts.usedVertexB)) removeVertex(1);
        if ((m_numVertices >= 1) && (!usedVerts.usedVertexA)) removeVertex(0);
    }

    bool updateClosestVectorAndPoints() {
        if (m_needsUpdate) {
            m_cachedBC.reset();
            m_needsUpdate = false;
            switch (m_numVertices) {
                case 0: m_cachedValidClosest = false; break;
                case 1: {
                    m_cachedP1 = m_simplexPointsP[0];
                    m_cachedP2 = m_simplexPointsQ[0];
                    m_cachedV = m_cachedP1 - m_cachedP2;
                    m_cachedBC.reset();
                    m_cachedBC.setBarycentricCoordinates(btScalar(1.), btScalar(0.), btScalar(0.), btScalar(0.));
                    m_cachedValidClosest = m_cachedBC.isValid();
                    break;
                }
                case 2: {
                    // The closest point to the origin on a segment.
                    const btVector3& from = m_simplexVectorW[0];
                    const btVector3& to = m_simplexVectorW[1];
                    btVector3 p(btScalar(0.), btScalar(0.), btScalar(0.));
                    btVector3 diff = p - from;
                    btVector3 v = to - from;
                    btScalar t = v.dot(diff);
                    if (t > 0) {
                        btScalar dotVV = v.dot(v);
                        if (t < dotVV) {
                            t /= dotVV;
                            diff -= t * v;
                            m_cachedBC.m_usedVertices.usedVertexA = true;
                            m_cachedBC.m_usedVertices.usedVertexB = true;
                        } else {
                            t = 1;
                            diff -= v;
                            m_cachedBC.m_usedVertices.usedVertexB = true;
                        }
                    } else {
                        t = 0;
                        m_cachedBC.m_usedVertices.usedVertexA = true;
                    }
                    m_cachedBC.setBarycentricCoordinates(1 - t, t);
                    m_cachedP1 = m_simplexPointsP[0] + t * (m_simplexPointsP[1] - m_simplexPointsP[0]);
                    m_cachedP2 = m_simplexPointsQ[0] + t * (m_simplexPointsQ[1] - m_simplexPointsQ[0]);
                    m_cachedV = m_cachedP1 - m_cachedP2;
                    reduceVertices(m_cachedBC.m_usedVertices);
                    m_cachedValidClosest = m_cachedBC.isValid();
                    break;
                }
                case 3: {
                    // The closest point to the origin on a triangle.
                    btVector3 p(btScalar(0.), btScalar(0.), btScalar(0.));
                    const btVector3& a = m_simplexVectorW[0];
                    const btVector3& b = m_simplexVectorW[1];
                    const btVector3& c = m_simplexVectorW[2];
                    closestPtPointTriangle(p, a, b, c, m_cachedBC);
                    m_cachedP1 = m_simplexPointsP[0] * m_cachedBC.m_barycentricCoords[0] +
                                 m_simplexPointsP[1] * m_cachedBC.m_barycentricCoords[1] +
                                 m_simplexPointsP[2] * m_cachedBC.m_barycentricCoords[2];
                    m_cachedP2 = m_simplexPointsQ[0] * m_cachedBC.m_barycentricCoords[0] +
                                 m_simplexPointsQ[1] * m_cachedBC.m_barycentricCoords[1] +
                                 m_simplexPointsQ[2] * m_cachedBC.m_barycentricCoords[2];
                    m_cachedV = m_cachedP1 - m_cachedP2;
                    reduceVertices(m_cachedBC.m_usedVertices);
                    m_cachedValidClosest = m_cachedBC.isValid();
                    break;
                }
                case 4: {
                    btVector3 p(btScalar(0.), btScalar(0.), btScalar(0.));
                    const btVector3& a = m_simplexVectorW[0];
                    const btVector3& b = m_simplexVectorW[1];
                    const btVector3& c = m_simplexVectorW[2];
                    const btVector3& d = m_simplexVectorW[3];
                    bool hasSeparation = closestPtPointTetrahedron(p, a, b, c, d, m_cachedBC);
                    if (hasSeparation) {
                        m_cachedP1 = m_simplexPointsP[0] * m_cachedBC.m_barycentricCoords[0] +
                                     m_simplexPointsP[1] * m_cachedBC.m_barycentricCoords[1] +
                                     m_simplexPointsP[2] * m_cachedBC.m_barycentricCoords[2] +
                                     m_simplexPointsP[3] * m_cachedBC.m_barycentricCoords[3];
                        m_cachedP2 = m_simplexPointsQ[0] * m_cachedBC.m_barycentricCoords[0] +
                                     m_simplexPointsQ[1] * m_cachedBC.m_barycentricCoords[1] +
                                     m_simplexPointsQ[2] * m_cachedBC.m_barycentricCoords[2] +
                                     m_simplexPointsQ[3] * m_cachedBC.m_barycentricCoords[3];
                        m_cachedV = m_cachedP1 - m_cachedP2;
                        reduceVertices(m_cachedBC.m_usedVertices);
                    } else {
                        if (m_cachedBC.m_degenerate) {
                            m_cachedValidClosest = false;
                        } else {
                            // Not degenerate: the origin is inside, at no distance.
                            m_cachedValidClosest = true;
                            m_cachedV.setValue(btScalar(0.), btScalar(0.), btScalar(0.));
                        }
                        break;
                    }
                    m_cachedValidClosest = m_cachedBC.isValid();
                    break;
                }
                default: {
                    m_cachedValidClosest = false;
                }
            }
        }
        return m_cachedValidClosest;
    }

    bool closestPtPointTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c,
                                btSubSimplexClosestResult& result) {
        result.m_usedVertices.reset();
        // In the vertex region outside a?
        btVector3 ab = b - a;
        btVector3 ac = c - a;
        btVector3 ap = p - a;
        btScalar d1 = ab.dot(ap);
        btScalar d2 = ac.dot(ap);
        if (d1 <= btScalar(0.0) && d2 <= btScalar(0.0)) {
            result.m_closestPointOnSimplex = a;
            result.m_usedVertices.usedVertexA = true;
            result.setBarycentricCoordinates(1, 0, 0);
            return true;
        }
        // Outside b?
        btVector3 bp = p - b;
        btScalar d3 = ab.dot(bp);
        btScalar d4 = ac.dot(bp);
        if (d3 >= btScalar(0.0) && d4 <= d3) {
            result.m_closestPointOnSimplex = b;
            result.m_usedVertices.usedVertexB = true;
            result.setBarycentricCoordinates(0, 1, 0);
            return true;
        }
        // In the edge region of ab: p projected onto ab.
        btScalar vc = d1 * d4 - d3 * d2;
        if (vc <= btScalar(0.0) && d1 >= btScalar(0.0) && d3 <= btScalar(0.0)) {
            btScalar v = d1 / (d1 - d3);
            result.m_closestPointOnSimplex = a + v * ab;
            result.m_usedVertices.usedVertexA = true;
            result.m_usedVertices.usedVertexB = true;
            result.setBarycentricCoordinates(1 - v, v, 0);
            return true;
        }
        // Outside c?
        btVector3 cp = p - c;
        btScalar d5 = ab.dot(cp);
        btScalar d6 = ac.dot(cp);
        if (d6 >= btScalar(0.0) && d5 <= d6) {
            result.m_closestPointOnSimplex = c;
            result.m_usedVertices.usedVertexC = true;
            result.setBarycentricCoordinates(0, 0, 1);
            return true;
        }
        // In the edge region of ac.
        btScalar vb = d5 * d2 - d1 * d6;
        if (vb <= btScalar(0.0) && d2 >= btScalar(0.0) && d6 <= btScalar(0.0)) {
            btScalar w = d2 / (d2 - d6);
            result.m_closestPointOnSimplex = a + w * ac;
            result.m_usedVertices.usedVertexA = true;
            result.m_usedVertices.usedVertexC = true;
            result.setBarycentricCoordinates(1 - w, 0, w);
            return true;
        }
        // In the edge region of bc.
        btScalar va = d3 * d6 - d5 * d4;
        if (va <= btScalar(0.0) && (d4 - d3) >= btScalar(0.0) && (d5 - d6) >= btScalar(0.0)) {
            btScalar w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
            result.m_closestPointOnSimplex = b + w * (c - b);
            result.m_usedVertices.usedVertexB = true;
            result.m_usedVertices.usedVertexC = true;
            result.setBarycentricCoordinates(0, 1 - w, w);
            return true;
        }
        // Inside the face: by its barycentric coordinates.
        btScalar denom = btScalar(1.0) / (va + vb + vc);
        btScalar v = vb * denom;
        btScalar w = vc * denom;
        result.m_closestPointOnSimplex = a + ab * v + ac * w;
        result.m_usedVertices.usedVertexA = true;
        result.m_usedVertices.usedVertexB = true;
        result.m_usedVertices.usedVertexC = true;
        result.setBarycentricCoordinates(1 - v - w, v, w);
        return true;
    }

    // Whether p and d lie on opposite sides of the plane through a, b and c (-1: degenerate).
    int pointOutsideOfPlane(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c,
                            const btVector3& d) {
        btVector3 normal = (b - a).cross(c - a);
        btScalar signp = (p - a).dot(normal);
        btScalar signd = (d - a).dot(normal);
        if (signd * signd < (btScalar(1e-4) * btScalar(1e-4))) return -1;
        return signp * signd < btScalar(0.);
    }

    bool closestPtPointTetrahedron(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c,
                                   const btVector3& d, btSubSimplexClosestResult& finalResult) {
        btSubSimplexClosestResult tempResult;
        // Inside every half space at first: closest to itself.
        finalResult.m_closestPointOnSimplex = p;
        finalResult.m_usedVertices.reset();
        finalResult.m_usedVertices.usedVertexA = true;
        finalResult.m_usedVertices.usedVertexB = true;
        finalResult.m_usedVertices.usedVertexC = true;
        finalResult.m_usedVertices.usedVertexD = true;
        int pointOutsideABC = pointOutsideOfPlane(p, a, b, c, d);
        int pointOutsideACD = pointOutsideOfPlane(p, a, c, d, b);
        int pointOutsideADB = pointOutsideOfPlane(p, a, d, b, c);
        int pointOutsideBDC = pointOutsideOfPlane(p, b, d, c, a);
        if (pointOutsideABC < 0 || pointOutsideACD < 0 || pointOutsideADB < 0 || pointOutsideBDC < 0) {
            finalResult.m_degenerate = true;
            return false;
        }
        if (!pointOutsideABC && !pointOutsideACD && !pointOutsideADB && !pointOutsideBDC) return false;
        btScalar bestSqDist = FLT_MAX;
        if (pointOutsideABC) {
            closestPtPointTriangle(p, a, b, c, tempResult);
            btVector3 q = tempResult.m_closestPointOnSimplex;
            btScalar sqDist = (q - p).dot(q - p);
            if (sqDist < bestSqDist) {
                bestSqDist = sqDist;
                finalResult.m_closestPointOnSimplex = q;
                finalResult.m_usedVertices.reset();
                finalResult.m_usedVertices.usedVertexA = tempResult.m_usedVertices.usedVertexA;
                finalResult.m_usedVertices.usedVertexB = tempResult.m_usedVertices.usedVertexB;
                finalResult.m_usedVertices.usedVertexC = tempResult.m_usedVertices.usedVertexC;
                finalResult.setBarycentricCoordinates(tempResult.m_barycentricCoords[0], tempResult.m_barycentricCoords[1],
                                                      tempResult.m_barycentricCoords[2], 0);
            }
        }
        if (pointOutsideACD) {
            closestPtPointTriangle(p, a, c, d, tempResult);
            btVector3 q = tempResult.m_closestPointOnSimplex;
            btScalar sqDist = (q - p).dot(q - p);
            if (sqDist < bestSqDist) {
                bestSqDist = sqDist;
                finalResult.m_closestPointOnSimplex = q;
                finalResult.m_usedVertices.reset();
                finalResult.m_usedVertices.usedVertexA = tempResult.m_usedVertices.usedVertexA;
                finalResult.m_usedVertices.usedVertexC = tempResult.m_usedVertices.usedVertexB;
                finalResult.m_usedVertices.usedVertexD = tempResult.m_usedVertices.usedVertexC;
                finalResult.setBarycentricCoordinates(tempResult.m_barycentricCoords[0], 0, tempResult.m_barycentricCoords[1],
                                                      tempResult.m_barycentricCoords[2]);
            }
        }
        if (pointOutsideADB) {
            closestPtPointTriangle(p, a, d, b, tempResult);
            btVector3 q = tempResult.m_closestPointOnSimplex;
            btScalar sqDist = (q - p).dot(q - p);
            if (sqDist < bestSqDist) {
                bestSqDist = sqDist;
                finalResult.m_closestPointOnSimplex = q;
                finalResult.m_usedVertices.reset();
                finalResult.m_usedVertices.usedVertexA = tempResult.m_usedVertices.usedVertexA;
                finalResult.m_usedVertices.usedVertexB = tempResult.m_usedVertices.usedVertexC;
                finalResult.m_usedVertices.usedVertexD = tempResult.m_usedVertices.usedVertexB;
                finalResult.setBarycentricCoordinates(tempResult.m_barycentricCoords[0], tempResult.m_barycentricCoords[2], 0,
                                                      tempResult.m_barycentricCoords[1]);
            }
        }
        if (pointOutsideBDC) {
            closestPtPointTriangle(p, b, d, c, tempResult);
            btVector3 q = tempResult.m_closestPointOnSimplex;
            btScalar sqDist = (q - p).dot(q - p);
            if (sqDist < bestSqDist) {
                bestSqDist = sqDist;
                finalResult.m_closestPointOnSimplex = q;
                finalResult.m_usedVertices.reset();
                finalResult.m_usedVertices.usedVertexB = tempResult.m_usedVertices.usedVertexA;
                finalResult.m_usedVertices.usedVertexC = tempResult.m_usedVertices.usedVertexC;
                finalResult.m_usedVertices.usedVertexD = tempResult.m_usedVertices.usedVertexB;
                finalResult.setBarycentricCoordinates(0, tempResult.m_barycentricCoords[0], tempResult.m_barycentricCoords[2],
                                                      tempResult.m_barycentricCoords[1]);
            }
        }
        return true;
    }

    int m_numVertices = 0;
    btVector3 m_simplexVectorW[VORONOI_SIMPLEX_MAX_VERTS];
    btVector3 m_simplexPointsP[VORONOI_SIMPLEX_MAX_VERTS];
    btVector3 m_simplexPointsQ[VORONOI_SIMPLEX_MAX_VERTS];
    btVector3 m_cachedP1;
    btVector3 m_cachedP2;
    btVector3 m_cachedV;
    btVector3 m_lastW;
    btScalar m_equalVertexThreshold = VORONOI_DEFAULT_EQUAL_VERTEX_THRESHOLD;
    bool m_cachedValidClosest = false;
    btSubSimplexClosestResult m_cachedBC;
    bool m_needsUpdate = true;
};

}  // namespace platform

// Bullet's GJK-EPA penetration depth solver for two boxes without margins. The steps and the
// arithmetic are those of btGjkEpaPenetrationDepthSolver::calcPenDepth and of btGjkEpaSolver2's
// Penetration and Distance in btGjkEpa2.cpp, Bullet 3.24 (zlib licence, Copyright (c) 2003-2008
// Erwin Coumans; GJK-EPA collision solver by Nathanael Presson, 2008), kept in their order and
// with their expressions so that every rounding is the same. Altered from Bullet's source, and
// only in how the work is done:
// - the boxes' support points are found here, inline, by the same sign tests as Bullet's shapes
//   (which normalise the direction first: that cannot change a sign, see BoxSupport);
// - the 256 faces are not chained into a stock list before each call: a new face is the one
//   given back last, else the next never used, just as Bullet's stock hands them out;
// - where a guess's GJK finds the boxes apart, its distance is not measured: the search ends
//   there without an overlap either way;
// - the support point, the closest point on a segment and a face's distance to an edge are
//   always inline (the same operations in the same order: only the calls go).
// Check it again when Bullet changes.

#include "platform/physics/detail/BoxPenetration.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace platform {

namespace {

// Bullet's settings, single precision.
constexpr unsigned kGjkMaxIterations = 128;
// Relative to the ray's length: GJK stops once its lower bound on the distance is within this
// fraction of the length.
constexpr btScalar kGjkAccuracy = btScalar(0.0001);
constexpr btScalar kGjkMinDistance = btScalar(0.0001);
// Compared with a squared length, so two vertices less than 0.01 apart count as the same one.
constexpr btScalar kGjkDuplicatedEps = btScalar(0.0001);
// With these three at zero, projectorigin refuses just the simplices whose squared length, squared
// area or volume comes out exactly zero.
constexpr btScalar kGjkSimplex2Eps = btScalar(0.0);
constexpr btScalar kGjkSimplex3Eps = btScalar(0.0);
constexpr btScalar kGjkSimplex4Eps = btScalar(0.0);
constexpr unsigned kEpaMaxVertices = 128;
// The pass number is stored in a face's one-byte mark, where 0 means not visited. Counting from 1
// to at most 255 it neither wraps nor meets that 0.
constexpr unsigned kEpaMaxIterations = 255;
constexpr btScalar kEpaAccuracy = btScalar(0.0001);
// Slack for the side tests: a face may lie this far on the wrong side of the origin, and a vertex
// must be further than this below a face for the face to be kept.
constexpr btScalar kEpaPlaneEps = btScalar(0.00001);
constexpr unsigned kEpaMaxFaces = kEpaMaxVertices * 2;

using U = unsigned int;
using U1 = unsigned char;

// As btConvexShape::localGetSupportVertexWithoutMarginNonVirtual finds it for a box: each half
// size with the sign of its component of d (zero counts as positive).
inline btVector3 BoxSupportWithoutMargin(const btVector3& half, const btVector3& d) {
    // For half sizes (1, 2, 3) and d = (-0.2, 0, 5) this gives the corner (-1, 2, 3).
    return btVector3(d.x() >= 0 ? half.x() : -half.x(), d.y() >= 0 ? half.y() : -half.y(),
                     d.z() >= 0 ? half.z() : -half.z());
}

// As btConvexShape::localGetSupportVertexNonVirtual finds it for a box without margin: along d
// normalised (d replaced by (-1, -1, -1) when shorter than SIMD_EPSILON), plus the margin (zero)
// times the normalised d, which leaves each (nonzero) half size as it is unless d was not finite.
btVector3 BoxSupportNormalised(const btVector3& half, const btVector3& localDir) {
    btVector3 localDirNorm = localDir;
    if (localDirNorm.length2() < (SIMD_EPSILON * SIMD_EPSILON)) localDirNorm.setValue(btScalar(-1.), btScalar(-1.), btScalar(-1.));
    localDirNorm.normalize();
    return BoxSupportWithoutMargin(half, localDirNorm) + btScalar(0) * localDirNorm;
}

// The same, for less. Normalising multiplies each component by 1 / |d|; for d about a unit long
// (|d|^2 within [0.5, 2], as nearly every direction asked is) that factor lies within [0.7, 1.5]
// and keeps every sign: a negative component could only become -0, which takes one below half
// the smallest float. Other directions are normalised first.
inline btVector3 BoxSupport(const btVector3& half, const btVector3& d) {
    const btScalar l2 = d.length2();
    // A length that is not a number fails both comparisons and so takes the normalising path as
    // well.
    if (l2 >= btScalar(0.5) && l2 <= btScalar(2)) return BoxSupportWithoutMargin(half, d);
    return BoxSupportNormalised(half, d);
}

// Bullet's MinkowskiDiff for two boxes, with margins (each box's margin is zero: the shape
// normalises the direction first) or without (the direction as it is).
struct MinkowskiDiff {
    // Everything is worked out in the first box's axes. m_toshape1 turns a direction from those
    // axes into the second box's, and m_toshape0 brings the corner found there back, as a point in
    // the first box's axes.
    btVector3 m_half[2];
    btMatrix3x3 m_toshape1;
    btTransform m_toshape0;
    bool m_margins = true;

    btVector3 Ls(const btVector3& half, const btVector3& d) const {
        return m_margins ? BoxSupport(half, d) : BoxSupportWithoutMargin(half, d);
    }
    btVector3 Support0(const btVector3& d) const { return Ls(m_half[0], d); }
    btVector3 Support1(const btVector3& d) const { return (m_toshape0 * Ls(m_half[1], m_toshape1 * d)); }
    // The furthest point of the difference A - B along d is A's furthest point along d less B's
    // furthest along -d. The boxes overlap where this difference contains the origin, which is
    // what GJK and EPA look for.
    btVector3 Support(const btVector3& d) const { return (Support0(d) - Support1(-d)); }
    btVector3 Support(const btVector3& d, U index) const {
        if (index)
            return (Support1(d));
        else
            return (Support0(d));
    }
};

using tShape = MinkowskiDiff;

// Searches the Minkowski difference for the point nearest the origin, holding a simplex of one to
// four of its vertices. The result stays in m_simplex, which EPA then extends in place, so this
// object must outlive the EPA that uses it.
struct GJK {
    // d is the unit direction that was asked and w the vertex it gave. Keeping d lets the caller
    // ask one box alone for its part of w later.
    struct sSV {
        btVector3 d, w;
    };
    // c points into the GJK's or the EPA's vertex store, p holds the weight of each vertex in the
    // nearest point, and rank says how many entries are in use.
    struct sSimplex {
        sSV* c[4];
        btScalar p[4];
        U rank;
    };
    struct eStatus {
        enum _ { Valid, Inside, Failed };
    };
    tShape m_shape;
    btVector3 m_ray;
    btScalar m_distance;
    // Used in turn: one is read while the reduced simplex is written to the other.
    sSimplex m_simplices[2];
    sSV m_store[4];
    // A stack of the m_store entries no simplex holds. Four entries are enough because a simplex
    // has at most four vertices and each one dropped is pushed back here.
    sSV* m_free[4];
    U m_nfree;
    U m_current;
    sSimplex* m_simplex;
    eStatus::_ m_status;

    GJK() { Initialize(); }
    void Initialize() {
        m_ray = btVector3(0, 0, 0);
        m_nfree = 0;
        m_status = eStatus::Failed;
        m_current = 0;
        m_distance = 0;
    }
    // Each pass adds the vertex furthest towards the origin, then reduces the simplex to the
    // vertices that carry its nearest point, which becomes the new ray. Valid means the boxes are
    // apart with m_distance between them, Inside that the origin is reached, and Failed that the
    // passes ran out.
    eStatus::_ Evaluate(const tShape& shapearg, const btVector3& guess) {
        U iterations = 0;
        btScalar sqdist = 0;
        btScalar alpha = 0;
        btVector3 lastw[4];
        U clastw = 0;
        m_free[0] = &m_store[0];
        m_free[1] = &m_store[1];
        m_free[2] = &m_store[2];
        m_free[3] = &m_store[3];
        m_nfree = 4;
        m_current = 0;
        m_status = eStatus::Valid;
        m_shape = shapearg;
        m_distance = 0;
        m_simplices[0].rank = 0;
        m_ray = guess;
        const btScalar sqrl = m_ray.length2();
        // A zero guess has no direction and getsupport divides by the length, so the x axis stands
        // in for it.
        appendvertice(m_simplices[0], sqrl > 0 ? -m_ray : btVector3(1, 0, 0));
        m_simplices[0].p[0] = 1;
        m_ray = m_simplices[0].c[0]->w;
        sqdist = sqrl;
        // All four slots start as the first vertex, so the duplicate test below has no unset entry
        // to read.
        lastw[0] = lastw[1] = lastw[2] = lastw[3] = m_ray;
        do {
            const U next = 1 - m_current;
            sSimplex& cs = m_simplices[m_current];
            sSimplex& ns = m_simplices[next];
            // Touching or inside.
            const btScalar rl = m_ray.length();
            // The origin lies on the simplex itself, which may still have fewer than four
            // vertices; EPA's EncloseOrigin call adds the rest.
            if (rl < kGjkMinDistance) {
                m_status = eStatus::Inside;
                break;
            }
            // A new vertex along -ray.
            appendvertice(cs, -m_ray);
            const btVector3& w = cs.c[cs.rank - 1]->w;
            bool found = false;
            for (U i = 0; i < 4; ++i) {
                // A vertex met again brings the ray no nearer. Looking back over four of them, not
                // just the last, also ends a search that circles among a few corners.
                if ((w - lastw[i]).length2() < kGjkDuplicatedEps) {
                    found = true;
                    break;
                }
            }
            if (found) {
                // The new vertex has no weight yet, so it is taken off again and the simplex
                // matches m_ray. The status is still Valid, so the ray's length becomes the
                // distance.
                removevertice(m_simplices[m_current]);
                break;
            } else {
                // The slots are overwritten in the order 1, 2, 3, 0.
                lastw[clastw = (clastw + 1) & 3] = w;
            }
            const btScalar omega = btDot(m_ray, w) / rl;
            // omega is how far along the ray the whole difference is known to start, a lower bound
            // on the distance, while rl is an upper bound. With rl = 2 and alpha = 1.9999 the gap
            // of 0.0001 is under the allowed 0.0002 and the search ends.
            alpha = btMax(omega, alpha);
            if (((rl - alpha) - (kGjkAccuracy * rl)) <= 0) {
                removevertice(m_simplices[m_current]);
                break;
            }
            btScalar weights[4];
            U mask = 0;
            // The rank is 2 to 4 here: a reduced simplex of one to three vertices has just gained
            // one, and a full four would have ended the loop as Inside.
            switch (cs.rank) {
                case 2: sqdist = projectorigin(cs.c[0]->w, cs.c[1]->w, weights, mask); break;
                case 3: sqdist = projectorigin(cs.c[0]->w, cs.c[1]->w, cs.c[2]->w, weights, mask); break;
                case 4: sqdist = projectorigin(cs.c[0]->w, cs.c[1]->w, cs.c[2]->w, cs.c[3]->w, weights, mask); break;
            }
            // A negative value is projectorigin's sign that the simplex is degenerate; the
            // previous ray then stands as the answer.
            if (sqdist >= 0) {
                ns.rank = 0;
                m_ray = btVector3(0, 0, 0);
                m_current = next;
                for (U i = 0, ni = cs.rank; i < ni; ++i) {
                    // Bit i stands for vertex i. Mask 5 on a triangle carries vertices 0 and 2
                    // over with their weights and frees vertex 1, which makes room for the next
                    // one.
                    if (mask & (1 << i)) {
                        ns.c[ns.rank] = cs.c[i];
                        ns.p[ns.rank++] = weights[i];
                        m_ray += cs.c[i]->w * weights[i];
                    } else {
                        m_free[m_nfree++] = cs.c[i];
                    }
                }
                // All four vertices are needed only when the origin is inside the tetrahedron.
                if (mask == 15) m_status = eStatus::Inside;
            } else {
                removevertice(m_simplices[m_current]);
                break;
            }
            // A pass that gets here as the 128th ends the search as Failed, whatever it found.
            m_status = ((++iterations) < kGjkMaxIterations) ? m_status : eStatus::Failed;
        } while (m_status == eStatus::Valid);
        m_simplex = &m_simplices[m_current];
        switch (m_status) {
            case eStatus::Valid: m_distance = m_ray.length(); break;
            case eStatus::Inside: m_distance = 0; break;
            default: {
            }
        }
        return (m_status);
    }
    // Grows the simplex to a tetrahedron with some volume, trying directions and their opposites
    // and calling itself for the next rank. On success the added vertices stay; on failure each
    // has been removed again, so the simplex is as it was on entry.
    bool EncloseOrigin() {
        switch (m_simplex->rank) {
            case 1: {
                for (U i = 0; i < 3; ++i) {
                    btVector3 axis = btVector3(0, 0, 0);
                    axis[i] = 1;
                    appendvertice(*m_simplex, axis);
                    if (EncloseOrigin()) return (true);
                    removevertice(*m_simplex);
                    appendvertice(*m_simplex, -axis);
                    if (EncloseOrigin()) return (true);
                    removevertice(*m_simplex);
                }
            } break;
            case 2: {
                const btVector3 d = m_simplex->c[1]->w - m_simplex->c[0]->w;
                for (U i = 0; i < 3; ++i) {
                    btVector3 axis = btVector3(0, 0, 0);
                    axis[i] = 1;
                    const btVector3 p = btCross(d, axis);
                    // An axis along the edge gives a zero cross product, which getsupport could
                    // not normalise. For d = (2, 0, 0) the x axis is skipped and the y axis gives
                    // (0, 0, 2).
                    if (p.length2() > 0) {
                        appendvertice(*m_simplex, p);
                        if (EncloseOrigin()) return (true);
                        removevertice(*m_simplex);
                        appendvertice(*m_simplex, -p);
                        if (EncloseOrigin()) return (true);
                        removevertice(*m_simplex);
                    }
                }
            } break;
            case 3: {
                const btVector3 n = btCross(m_simplex->c[1]->w - m_simplex->c[0]->w, m_simplex->c[2]->w - m_simplex->c[0]->w);
                // Three vertices in a line have no normal to search along, so this simplex is
                // given up and the caller tries another direction.
                if (n.length2() > 0) {
                    appendvertice(*m_simplex, n);
                    if (EncloseOrigin()) return (true);
                    removevertice(*m_simplex);
                    appendvertice(*m_simplex, -n);
                    if (EncloseOrigin()) return (true);
                    removevertice(*m_simplex);
                }
            } break;
            case 4: {
                // A flat tetrahedron has no inside for EPA to expand from.
                if (btFabs(det(m_simplex->c[0]->w - m_simplex->c[3]->w, m_simplex->c[1]->w - m_simplex->c[3]->w,
                               m_simplex->c[2]->w - m_simplex->c[3]->w)) > 0)
                    return (true);
            } break;
        }
        return (false);
    }
    // d must not be zero. EPA measures distances along unit normals, so the direction is
    // normalised here whatever its length on entry.
    [[gnu::always_inline]] void getsupport(const btVector3& d, sSV& sv) const {
        sv.d = d / d.length();
        sv.w = m_shape.Support(sv.d);
    }
    void removevertice(sSimplex& simplex) { m_free[m_nfree++] = simplex.c[--simplex.rank]; }
    // Needs a free vertex and a rank below 4. The weight stays zero until a projection sets it.
    void appendvertice(sSimplex& simplex, const btVector3& v) {
        simplex.p[simplex.rank] = 0;
        simplex.c[simplex.rank] = m_free[--m_nfree];
        getsupport(v, *simplex.c[simplex.rank++]);
    }
    // The triple product a . (b x c): six times the signed volume of the tetrahedron the three
    // edges span. Zero means flat, and the sign tells which way round the vertices go.
    static btScalar det(const btVector3& a, const btVector3& b, const btVector3& c) {
        return (a.y() * b.z() * c.x() + a.z() * b.x() * c.y() - a.x() * b.z() * c.y() - a.y() * b.x() * c.z() +
                a.x() * b.y() * c.z() - a.z() * b.y() * c.x());
    }
    // Nearest point to the origin on the segment a-b: returns its squared distance, the weights in
    // w and the vertices used as bits in m, or -1 for a segment without length. For a = (-1, 1, 0)
    // and b = (3, 1, 0), t is 4 / 16 = 0.25, the weights are 0.75 and 0.25, m is 3 and the result
    // 1.
    [[gnu::always_inline]] static btScalar projectorigin(const btVector3& a, const btVector3& b, btScalar* w, U& m) {
        const btVector3 d = b - a;
        const btScalar l = d.length2();
        if (l > kGjkSimplex2Eps) {
            const btScalar t(l > 0 ? -btDot(a, d) / l : 0);
            if (t >= 1) {
                w[0] = 0;
                w[1] = 1;
                m = 2;
                return (b.length2());
            } else if (t <= 0) {
                w[0] = 1;
                w[1] = 0;
                m = 1;
                return (a.length2());
            } else {
                w[0] = 1 - (w[1] = t);
                m = 3;
                return ((a + d * t).length2());
            }
        }
        return (-1);
    }
    // The same for a triangle, with m and w indexed by a, b, c. Edges the origin lies beyond are
    // handed to the segment version and the nearest result wins; if there are none, the origin
    // projects inside the triangle.
    static btScalar projectorigin(const btVector3& a, const btVector3& b, const btVector3& c, btScalar* w, U& m) {
        static const U imd3[] = {1, 2, 0};
        const btVector3* vt[] = {&a, &b, &c};
        const btVector3 dl[] = {a - b, b - c, c - a};
        const btVector3 n = btCross(dl[0], dl[1]);
        const btScalar l = n.length2();
        if (l > kGjkSimplex3Eps) {
            btScalar mindist = -1;
            btScalar subw[2] = {0.f, 0.f};
            U subm(0);
            for (U i = 0; i < 3; ++i) {
                // Positive when the origin lies on the outer side of edge i, seen in the
                // triangle's plane.
                if (btDot(*vt[i], btCross(dl[i], n)) > 0) {
                    const U j = imd3[i];
                    const btScalar subd(projectorigin(*vt[i], *vt[j], subw, subm));
                    if ((mindist < 0) || (subd < mindist)) {
                        mindist = subd;
                        // Translates the segment's two bits to the triangle's vertices. For edge
                        // 2, from c to a, i = 2 and j = 0, so a segment mask of 3 becomes 4 + 1 =
                        // 5.
                        m = static_cast<U>(((subm & 1) ? 1 << i : 0) + ((subm & 2) ? 1 << j : 0));
                        w[i] = subw[0];
                        w[j] = subw[1];
                        w[imd3[j]] = 0;
                    }
                }
            }
            // No edge had the origin beyond it, so the nearest point is p, the foot of the
            // perpendicular on the plane. Each weight is the area of the triangle p makes with the
            // opposite edge over the whole area; the last is the remainder, so that they add up to
            // 1.
            if (mindist < 0) {
                const btScalar d = btDot(a, n);
                const btScalar s = btSqrt(l);
                const btVector3 p = n * (d / l);
                mindist = p.length2();
                m = 7;
                w[0] = (btCross(dl[1], b - p)).length() / s;
                w[1] = (btCross(dl[2], c - p)).length() / s;
                w[2] = 1 - (w[0] + w[1]);
            }
            return (mindist);
        }
        return (-1);
    }
    // The same for a tetrahedron whose newest vertex is d. Just the three faces that meet at d are
    // tried, because a, b, c are the simplex that d was added to.
    static btScalar projectorigin(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& d,
                                  btScalar* w, U& m) {
        static const U imd3[] = {1, 2, 0};
        const btVector3* vt[] = {&a, &b, &c, &d};
        const btVector3 dl[] = {a - d, b - d, c - d};
        const btScalar vl = det(dl[0], dl[1], dl[2]);
        // True when the origin is on d's side of the face a-b-c, or in its plane. On the other
        // side this simplex cannot enclose it and -1 is returned.
        const bool ng = (vl * btDot(a, btCross(b - c, a - b))) <= 0;
        if (ng && (btFabs(vl) > kGjkSimplex4Eps)) {
            btScalar mindist = -1;
            btScalar subw[3] = {0.f, 0.f, 0.f};
            U subm(0);
            for (U i = 0; i < 3; ++i) {
                const U j = imd3[i];
                // Positive when the origin lies beyond the face through vertices i, j and d.
                const btScalar s = vl * btDot(d, btCross(dl[i], dl[j]));
                if (s > 0) {
                    const btScalar subd = projectorigin(*vt[i], *vt[j], d, subw, subm);
                    if ((mindist < 0) || (subd < mindist)) {
                        mindist = subd;
                        // The sub-triangle's third vertex is always d, so its bit 4 becomes 8. For
                        // i = 1, j = 2 and a mask of 6 the result is 4 + 8 = 12: vertices c and d.
                        m = static_cast<U>((subm & 1 ? 1 << i : 0) + (subm & 2 ? 1 << j : 0) + (subm & 4 ? 8 : 0));
                        w[i] = subw[0];
                        w[j] = subw[1];
                        w[imd3[j]] = 0;
                        w[3] = subw[2];
                    }
                }
            }
            // The origin is beyond none of the three faces, so it is inside: distance zero, all
            // four vertices kept, each weight a ratio of volumes.
            if (mindist < 0) {
                mindist = 0;
                m = 15;
                w[0] = det(c, b, d) / vl;
                w[1] = det(a, c, d) / vl;
                w[2] = det(b, a, d) / vl;
                w[3] = 1 - (w[0] + w[1] + w[2]);
            }
            return (mindist);
        }
        return (-1);
    }
};

// Measures how deep the origin lies in the difference. Starting from GJK's tetrahedron, it keeps
// pushing out the hull face nearest the origin until the difference reaches no further that way;
// that face gives the normal, the depth and the contact weights. One object serves one Evaluate,
// as the hull and the stock are not reset.
struct EPA {
    using sSV = GJK::sSV;
    // A hull triangle. n is its outward unit normal and d its distance from the origin. Edge i
    // runs from c[i] to the next vertex, f[i] is the face across it and e[i] that face's number
    // for the same edge. l holds the previous and next face in the hull list, and pass the last
    // pass that visited it.
    struct sFace {
        btVector3 n;
        btScalar d;
        sSV* c[3];
        sFace* f[3];
        sFace* l[2];
        U1 e[3];
        U1 pass;
    };
    struct sList {
        sFace* root = nullptr;
        U count = 0;
    };
    // The ring of new faces built in one pass: cf is the latest, ff the first and nf their number.
    struct sHorizon {
        sFace* cf = nullptr;
        sFace* ff = nullptr;
        U nf = 0;
    };
    struct eStatus {
        enum _ { Valid, Touching, Degenerated, NonConvex, InvalidHull, OutOfFaces, OutOfVertices, AccuraryReached, FallBack, Failed };
    };
    eStatus::_ m_status = eStatus::Failed;
    GJK::sSimplex m_result;
    btVector3 m_normal{0, 0, 0};
    btScalar m_depth = 0;
    sSV m_sv_store[kEpaMaxVertices];
    sFace m_fc_store[kEpaMaxFaces];
    U m_nextsv = 0;
    sList m_hull;
    // Bullet's stock of unused faces: those given back (the last one first), then the ones never
    // used, in storage order.
    sFace* m_given[kEpaMaxFaces];
    U m_ngiven = 0;
    U m_nfresh = 0;

    // Links both faces to each other, so that expand can cross the edge from either side.
    static inline void bind(sFace* fa, U ea, sFace* fb, U eb) {
        fa->e[ea] = (U1)eb;
        fa->f[ea] = fb;
        fb->e[eb] = (U1)ea;
        fb->f[eb] = fa;
    }
    // New faces go to the front. findbest keeps the first of equal distances it meets, so this
    // order decides which face wins a tie.
    static inline void append(sList& list, sFace* face) {
        face->l[0] = 0;
        face->l[1] = list.root;
        if (list.root) list.root->l[0] = face;
        list.root = face;
        ++list.count;
    }
    static inline void remove(sList& list, sFace* face) {
        if (face->l[1]) face->l[1]->l[0] = face->l[0];
        if (face->l[0]) face->l[0]->l[1] = face->l[1];
        if (face == list.root) list.root = face->l[1];
        --list.count;
    }
    bool stocked() const { return m_ngiven > 0 || m_nfresh < kEpaMaxFaces; }
    // Call it only when stocked() holds; past the last fresh face the index would leave the store.
    sFace* takeFromStock() { return m_ngiven > 0 ? m_given[--m_ngiven] : &m_fc_store[m_nfresh++]; }
    void giveBack(sFace* face) { m_given[m_ngiven++] = face; }

    eStatus::_ Evaluate(GJK& gjk, const btVector3& guess) {
        GJK::sSimplex& simplex = *gjk.m_simplex;
        // A single vertex goes straight to the fallback, as does a simplex that cannot be given
        // volume.
        if ((simplex.rank > 1) && gjk.EncloseOrigin()) {
            // The hull starts empty: nothing to clean up.
            m_status = eStatus::Valid;
            m_nextsv = 0;
            // Orient the simplex.
            if (gjk.det(simplex.c[0]->w - simplex.c[3]->w, simplex.c[1]->w - simplex.c[3]->w,
                        simplex.c[2]->w - simplex.c[3]->w) < 0) {
                // Swapping two vertices reverses the winding, so that the normals of the four
                // faces built below point out of the tetrahedron.
                btSwap(simplex.c[0], simplex.c[1]);
                btSwap(simplex.p[0], simplex.p[1]);
            }
            // The initial hull.
            sFace* tetra[] = {newface(simplex.c[0], simplex.c[1], simplex.c[2], true),
                              newface(simplex.c[1], simplex.c[0], simplex.c[3], true),
                              newface(simplex.c[2], simplex.c[1], simplex.c[3], true),
                              newface(simplex.c[0], simplex.c[2], simplex.c[3], true)};
            // A face that could not be made is null and missing from the count, so the faces are
            // joined only when all four exist.
            if (m_hull.count == 4) {
                sFace* best = findbest();
                // A copy, because expanding gives faces back to the stock where they can be
                // reused, and a failed expansion leaves the hull half changed. The copy remains
                // the last sound answer.
                sFace outer = *best;
                U pass = 0;
                U iterations = 0;
                bind(tetra[0], 0, tetra[1], 0);
                bind(tetra[0], 1, tetra[2], 0);
                bind(tetra[0], 2, tetra[3], 0);
                bind(tetra[1], 1, tetra[3], 2);
                bind(tetra[1], 2, tetra[2], 1);
                bind(tetra[2], 2, tetra[3], 1);
                m_status = eStatus::Valid;
                for (; iterations < kEpaMaxIterations; ++iterations) {
                    if (m_nextsv < kEpaMaxVertices) {
                        sHorizon horizon;
                        sSV* w = &m_sv_store[m_nextsv++];
                        bool valid = true;
                        best->pass = (U1)(++pass);
                        gjk.getsupport(best->n, *w);
                        // How far the difference extends beyond the face. If the face is at 0.3
                        // and the new vertex at 0.30005, the gain is within 0.0001 and the depth
                        // is 0.3.
                        const btScalar wdist = btDot(best->n, w->w) - best->d;
                        if (wdist > kEpaAccuracy) {
                            for (U j = 0; (j < 3) && valid; ++j) {
                                valid &= expand(pass, w, best->f[j], best->e[j], horizon);
                            }
                            // The new faces must form a closed ring around the new vertex, which
                            // takes at least three. Each was joined to the one before it, so
                            // joining the last to the first closes the hull.
                            if (valid && (horizon.nf >= 3)) {
                                bind(horizon.cf, 1, horizon.ff, 2);
                                // The face leaves only after its three edges have been walked,
                                // since the loop above reads its neighbours.
                                remove(m_hull, best);
                                giveBack(best);
                                best = findbest();
                                outer = *best;
                            } else {
                                m_status = eStatus::InvalidHull;
                                break;
                            }
                        } else {
                            m_status = eStatus::AccuraryReached;
                            break;
                        }
                    } else {
                        m_status = eStatus::OutOfVertices;
                        break;
                    }
                }
                // The point of the face's plane nearest the origin. Each vertex is weighted by the
                // area of the triangle this point makes with the other two, then divided by the
                // sum so that the weights add up to 1.
                const btVector3 projection = outer.n * outer.d;
                m_normal = outer.n;
                m_depth = outer.d;
                m_result.rank = 3;
                m_result.c[0] = outer.c[0];
                m_result.c[1] = outer.c[1];
                m_result.c[2] = outer.c[2];
                m_result.p[0] = btCross(outer.c[1]->w - projection, outer.c[2]->w - projection).length();
                m_result.p[1] = btCross(outer.c[2]->w - projection, outer.c[0]->w - projection).length();
                m_result.p[2] = btCross(outer.c[0]->w - projection, outer.c[1]->w - projection).length();
                const btScalar sum = m_result.p[0] + m_result.p[1] + m_result.p[2];
                m_result.p[0] /= sum;
                m_result.p[1] /= sum;
                m_result.p[2] /= sum;
                return (m_status);
            }
        }
        // Fallback.
        m_status = eStatus::FallBack;
        // With no hull to measure, the boxes count as just touching: depth zero, along the
        // reversed guess or the x axis if that is zero, and the first vertex as the contact.
        m_normal = -guess;
        const btScalar nl = m_normal.length();
        if (nl > 0)
            m_normal = m_normal / nl;
        else
            m_normal = btVector3(1, 0, 0);
        m_depth = 0;
        m_result.rank = 1;
        m_result.c[0] = simplex.c[0];
        m_result.p[0] = 1;
        return (m_status);
    }
    // Returns true, and sets dist, if the origin projects outside the edge a-b; otherwise dist is
    // left alone.
    [[gnu::always_inline]] bool getedgedist(sFace* face, sSV* a, sSV* b, btScalar& dist) {
        const btVector3 ba = b->w - a->w;
        // The edge's outward normal in the face's plane; only its sign matters.
        const btVector3 n_ab = btCross(ba, face->n);
        const btScalar a_dot_nab = btDot(a->w, n_ab);
        if (a_dot_nab < 0) {
            // Outside the edge a-b.
            const btScalar ba_l2 = ba.length2();
            const btScalar a_dot_ba = btDot(a->w, ba);
            const btScalar b_dot_ba = btDot(b->w, ba);
            // Past either end the nearest point is that end's vertex; in between it is on the
            // line.
            if (a_dot_ba > 0) {
                dist = a->w.length();
            } else if (b_dot_ba < 0) {
                dist = b->w.length();
            } else {
                const btScalar a_dot_b = btDot(a->w, b->w);
                // The difference of products is the squared length of a x b. For a = (-1, 1, 0)
                // and b = (1, 1, 0) it is 4, over a squared edge length of 4, so dist is 1. The
                // maximum stops rounding from passing a negative number to the root.
                dist = btSqrt(btMax((a->w.length2() * b->w.length2() - a_dot_b * a_dot_b) / ba_l2, (btScalar)0));
            }
            return true;
        }
        return false;
    }
    // Takes a face from the stock into the hull, with its normal and distance. On failure it
    // returns null with the reason in m_status, and the face is back in the stock. forced accepts
    // a face that has the origin on its outer side, as the first tetrahedron may.
    sFace* newface(sSV* a, sSV* b, sSV* c, bool forced) {
        if (stocked()) {
            sFace* face = takeFromStock();
            append(m_hull, face);
            face->pass = 0;
            face->c[0] = a;
            face->c[1] = b;
            face->c[2] = c;
            face->n = btCross(b->w - a->w, c->w - a->w);
            const btScalar l = face->n.length();
            // l is twice the triangle's area; below the limit the normal would be mostly rounding
            // error.
            const bool v = l > kEpaAccuracy;
            if (v) {
                if (!(getedgedist(face, a, b, face->d) || getedgedist(face, b, c, face->d) ||
                      getedgedist(face, c, a, face->d))) {
                    // The origin projects inside the triangle: the distance to its plane.
                    face->d = btDot(a->w, face->n) / l;
                }
                // Normalised last: the plane distance above divides by l itself, so a unit normal
                // there would divide twice.
                face->n /= l;
                if (forced || (face->d >= -kEpaPlaneEps)) {
                    return face;
                } else
                    m_status = eStatus::NonConvex;
            } else
                m_status = eStatus::Degenerated;
            remove(m_hull, face);
            giveBack(face);
            return 0;
        }
        m_status = eStatus::OutOfFaces;
        return 0;
    }
    // The hull must not be empty. Squares are compared, so a slightly negative distance counts by
    // its size.
    sFace* findbest() {
        sFace* minf = m_hull.root;
        btScalar mind = minf->d * minf->d;
        for (sFace* f = minf->l[1]; f; f = f->l[1]) {
            const btScalar sqd = f->d * f->d;
            if (sqd < mind) {
                minf = f;
                mind = sqd;
            }
        }
        return (minf);
    }
    // Walks the faces that w can see, entering f by its edge e. Where a face cannot see w, its
    // edge is on the horizon and gets a new face up to w; faces that can are removed. False, on a
    // failed face or one met twice, leaves the hull incomplete and makes Evaluate stop.
    bool expand(U pass, sSV* w, sFace* f, U e, sHorizon& horizon) {
        static const U i1m3[] = {1, 2, 0};
        static const U i2m3[] = {2, 0, 1};
        if (f->pass != pass) {
            const U e1 = i1m3[e];
            if ((btDot(f->n, w->w) - f->d) < -kEpaPlaneEps) {
                // The edge is taken in reverse, as neighbouring faces run along a shared edge in
                // opposite directions; this keeps the new normal outward.
                sFace* nf = newface(f->c[e1], f->c[e], w, false);
                if (nf) {
                    bind(nf, 0, f, e);
                    if (horizon.cf)
                        bind(horizon.cf, 1, nf, 2);
                    else
                        horizon.ff = nf;
                    horizon.cf = nf;
                    ++horizon.nf;
                    return (true);
                }
            } else {
                const U e2 = i2m3[e];
                // Marked before going on, so the walk cannot enter this face again in the same
                // pass.
                f->pass = (U1)pass;
                // Taking the next edge first, then the one after, meets the horizon in order
                // around the ring, which lets each new face join the one before it.
                if (expand(pass, w, f->f[e1], f->e[e1], horizon) && expand(pass, w, f->f[e2], f->e[e2], horizon)) {
                    remove(m_hull, f);
                    giveBack(f);
                    return (true);
                }
            }
        }
        return (false);
    }
};

}  // namespace

// Tells whether a pair fits SharpBoxesPenetration: both boxes, both with zero margin and no flat
// side. The type test comes first because the cast below relies on it.
bool SharpBoxesForPenetration(const btConvexShape& a, const btConvexShape& b) {
    if (a.getShapeType() != BOX_SHAPE_PROXYTYPE || b.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    if (a.getMarginNonVirtual() != 0 || b.getMarginNonVirtual() != 0) return false;
    for (const btConvexShape* s : {&a, &b}) {
        const btVector3& half = static_cast<const btBoxShape*>(s)->getImplicitShapeDimensions();
        // Written as a negated "all positive" so that a size that is not a number is refused too.
        if (!(half.x() > 0 && half.y() > 0 && half.z() > 0)) return false;
    }
    return true;
}

// Returns true and fills out when the boxes overlap; on false, out is untouched. At most nine
// guesses are tried: two along the line between the centres, then seven fixed directions.
bool SharpBoxesPenetration(const btBoxShape& a, const btTransform& transformA, const btBoxShape& b,
                           const btTransform& transformB, BoxPenetration& out) {
    // btGjkEpaPenetrationDepthSolver::calcPenDepth: each of its guesses in turn until one gives an
    // answer (the first nearly always does: the others are made only when asked for).
    const auto guessAt = [&](int i) {
        static const btVector3 fixed[] = {btVector3(0, 0, 1), btVector3(0, 1, 0), btVector3(1, 0, 0), btVector3(1, 1, 0),
                                          btVector3(1, 1, 1), btVector3(0, 1, 1), btVector3(1, 0, 1)};
        if (i == 0) return btVector3(transformB.getOrigin() - transformA.getOrigin()).safeNormalize();
        if (i == 1) return btVector3(transformA.getOrigin() - transformB.getOrigin()).safeNormalize();
        return fixed[i - 2];
    };
    // btGjkEpaSolver2's set-up of the pair, the same for every guess.
    tShape shape;
    shape.m_half[0] = a.getImplicitShapeDimensions();
    shape.m_half[1] = b.getImplicitShapeDimensions();
    // Both are relative to a, so moving the two boxes together changes neither beyond rounding.
    shape.m_toshape1 = transformB.getBasis().transposeTimes(transformA.getBasis());
    shape.m_toshape0 = transformA.inverseTimes(transformB);
    for (int i = 0; i < 9; ++i) {
        const btVector3 guess = guessAt(i);
        // Penetration: GJK from -guess, with margins; inside, EPA measures.
        shape.m_margins = true;
        GJK gjk;
        const GJK::eStatus::_ status = gjk.Evaluate(shape, -guess);
        if (status == GJK::eStatus::Inside) {
            EPA epa;
            // Evaluate's fallback has a status of its own, so touching boxes without a hull still
            // count as an answer, with depth zero.
            if (epa.Evaluate(gjk, -guess) != EPA::eStatus::Failed) {
                btVector3 w0 = btVector3(0, 0, 0);
                // Asking box a alone along the directions that made the face's vertices, with the
                // same weights, gives the contact point on a. The point on b lies the depth away
                // from it along the normal.
                for (U k = 0; k < epa.m_result.rank; ++k)
                    w0 += shape.Support(epa.m_result.c[k]->d, 0) * epa.m_result.p[k];
                out.witnessOnA = transformA * w0;
                out.witnessOnB = transformA * (w0 - epa.m_normal * epa.m_depth);
                out.normal = -epa.m_normal;
                return true;
            }
        }
        // Distance: GJK from +guess, without margins; a distance found ends the search.
        shape.m_margins = false;
        GJK apart;
        // Valid means a real distance between the boxes. After Inside or Failed the question is
        // still open, and the next guess is tried.
        if (apart.Evaluate(shape, guess) == GJK::eStatus::Valid) return false;
    }
    return false;
}

// Puts the same pair to Bullet's own solver. As above, out is filled only on true; the solver
// hands the normal back through v.
bool SharpBoxesPenetrationByBullet(const btBoxShape& a, const btTransform& atA, const btBoxShape& b,
                                   const btTransform& atB, BoxPenetration& out) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver solver;
    btVector3 v(0, 0, 0), onA, onB;
    if (!solver.calcPenDepth(simplex, &a, &b, atA, atB, v, onA, onB, nullptr)) return false;
    out.witnessOnA = onA;
    out.witnessOnB = onB;
    out.normal = v;
    return true;
}

}  // namespace platform

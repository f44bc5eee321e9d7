#include "engine/physics/detail/CapsuleBoxCollision.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

namespace engine::detail {

namespace {

constexpr btScalar kTouching = btScalar(1e-12);  // squared core distance below which the cores overlap

// The parameter in [0, 1] of the segment point nearest the box, and the squared distance there. Along the
// segment each coordinate crosses the box's two planes at most once, so between those crossings the squared
// distance is one quadratic, minimised exactly.
btScalar NearestOnSegment(const btVector3& a, const btVector3& d, const btVector3& half, btScalar& best) {
    btScalar cuts[8] = {0};
    int n = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar plane : {-half[i], half[i]}) {
            const btScalar t = (plane - a[i]) / d[i];
            if (!(t > 0 && t < 1)) continue;
            int at = n++;  // kept in order as they come: at most six
            for (; cuts[at - 1] > t; --at) cuts[at] = cuts[at - 1];
            cuts[at] = t;
        }
    }
    cuts[n++] = 1;
    btScalar bestT = 0;
    best = BT_LARGE_FLOAT;
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar t0 = cuts[k], t1 = cuts[k + 1];
        const btScalar mid = (t0 + t1) * btScalar(0.5);
        btScalar qa = 0, qb = 0;  // the quadratic's t^2 and t terms on this piece
        for (int i = 0; i < 3; ++i) {
            const btScalar p = a[i] + mid * d[i];
            const btScalar bound = p > half[i] ? half[i] : p < -half[i] ? -half[i] : p;
            if (bound == p) continue;
            qa += d[i] * d[i];
            qb += 2 * d[i] * (a[i] - bound);
        }
        const btScalar t = qa > 0 ? btClamped(-qb / (2 * qa), t0, t1) : t0;
        btScalar dist2 = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar p = a[i] + t * d[i];
            const btScalar out = p > half[i] ? p - half[i] : p < -half[i] ? p + half[i] : 0;
            dist2 += out * out;
        }
        if (dist2 < best) {
            best = dist2;
            bestT = t;
        }
    }
    return bestT;
}

btVector3 ClampToBox(const btVector3& p, const btVector3& half) {
    return btVector3(btClamped(p.x(), -half.x(), half.x()), btClamped(p.y(), -half.y(), half.y()),
                     btClamped(p.z(), -half.z(), half.z()));
}

// The part [t0, t1] of the segment whose coordinates other than `axis` lie within the box; false if none.
bool ClipToFace(const btVector3& a, const btVector3& d, const btVector3& half, int axis, btScalar& t0, btScalar& t1) {
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (i == axis) continue;
        if (btFabs(d[i]) < SIMD_EPSILON) {
            if (btFabs(a[i]) > half[i]) return false;
            continue;
        }
        btScalar lo = (-half[i] - a[i]) / d[i], hi = (half[i] - a[i]) / d[i];
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
    }
    return t0 <= t1;
}

// Contacts against the face of `axis` on the side `sign`: the segment clipped to the face, each end with its
// own distance. Ends closer together than a hundredth of the radius count as one.
int FacePoints(const btVector3& a, const btVector3& d, btScalar radius, const btVector3& half, btScalar margin,
               int axis, btScalar sign, btScalar reach, CapsuleBoxPoint out[2]) {
    btScalar t0, t1;
    if (!ClipToFace(a, d, half, axis, t0, t1)) return 0;
    btVector3 normal(0, 0, 0);
    normal[axis] = sign;
    int n = 0;
    const btScalar ends[2] = {t0, t1};
    const int count = (t1 - t0) * d.length() > btScalar(0.01) * radius ? 2 : 1;
    for (int k = 0; k < count; ++k) {
        btVector3 p = a + ends[k] * d;
        const btScalar distance = sign * p[axis] - half[axis] - margin - radius;
        if (distance > reach) continue;
        p[axis] = sign * (half[axis] + margin);
        out[n++] = {normal, p, distance};
    }
    return n;
}

// The closest points of two segments, as parameters in [0, 1] of each.
void SegmentsNearest(const btVector3& p, const btVector3& u, const btVector3& q, const btVector3& v, btScalar& s,
                     btScalar& t) {
    const btVector3 r = p - q;
    const btScalar uu = u.dot(u), vv = v.dot(v), uv = u.dot(v), ur = u.dot(r), vr = v.dot(r);
    const btScalar denom = uu * vv - uv * uv;
    s = denom > SIMD_EPSILON ? btClamped((uv * vr - vv * ur) / denom, btScalar(0), btScalar(1)) : 0;
    t = vv > SIMD_EPSILON ? (uv * s + vr) / vv : 0;
    if (t < 0 || t > 1) {
        t = btClamped(t, btScalar(0), btScalar(1));
        s = uu > SIMD_EPSILON ? btClamped((uv * t - ur) / uu, btScalar(0), btScalar(1)) : 0;
    }
}

// The cores overlap: push the capsule out along the axis that needs the least, among the box's faces and the
// directions across the segment and each edge (where the swept box has its other faces).
int OverlapPoints(const btVector3& a, const btVector3& d, btScalar radius, const btVector3& half, btScalar margin,
                  btScalar reach, CapsuleBoxPoint out[2]) {
    const btVector3 centre = a + d * btScalar(0.5), along = d * btScalar(0.5);
    btScalar least = BT_LARGE_FLOAT, score = BT_LARGE_FLOAT;
    btVector3 normal(0, 1, 0);
    int face = -1;  // the box axis of the best normal, or -1 for one across an edge
    int edge = -1;
    for (int k = 0; k < 6; ++k) {
        btVector3 n(0, 0, 0);
        if (k < 3) {
            n[k] = 1;
        } else {
            btVector3 e(0, 0, 0);
            e[k - 3] = 1;
            n = d.cross(e);
            const btScalar len = n.length();
            if (len < btScalar(1e-3) * d.length() || len < SIMD_EPSILON) continue;
            n /= len;
        }
        const btScalar boxReach = half.x() * btFabs(n.x()) + half.y() * btFabs(n.y()) + half.z() * btFabs(n.z());
        const btScalar c = centre.dot(n), s = btFabs(along.dot(n));
        // Faces are preferred over edge directions of nearly the same depth, as they give steadier normals.
        const btScalar bias = k < 3 ? 0 : btScalar(1e-4);
        for (btScalar sign : {btScalar(1), btScalar(-1)}) {
            const btScalar depth = boxReach - sign * c + s;
            if (depth + bias < score) {
                score = depth + bias;
                least = depth;
                normal = sign * n;
                face = k < 3 ? k : -1;
                edge = k < 3 ? -1 : k - 3;
            }
        }
    }
    if (face >= 0) {
        const int n = FacePoints(a, d, radius, half, margin, face, normal[face], reach, out);
        if (n > 0) return n;
    }
    btVector3 onCore;
    if (edge >= 0) {
        // The box's edge along `edge` that reaches farthest along the normal.
        btVector3 from, span(0, 0, 0);
        for (int i = 0; i < 3; ++i) from[i] = i == edge ? -half[i] : (normal[i] >= 0 ? half[i] : -half[i]);
        span[edge] = 2 * half[edge];
        btScalar s, t;
        SegmentsNearest(a, d, from, span, s, t);
        onCore = from + t * span;
    } else {
        // A face whose clip found nothing (the segment pokes in past an edge): its deepest end.
        const btVector3 deepest = d.dot(normal) > 0 ? a : a + d;
        onCore = ClampToBox(deepest, half);
        for (int i = 0; i < 3; ++i)
            if (normal[i] != 0) onCore[i] = normal[i] > 0 ? half[i] : -half[i];
    }
    out[0] = {normal, onCore + normal * margin, -least - margin - radius};
    return 1;
}

} // namespace

int CapsuleBoxPoints(const btVector3& a, const btVector3& b, btScalar radius, const btVector3& half, btScalar margin,
                     btScalar reach, CapsuleBoxPoint out[2]) {
    const btVector3 d = b - a;
    btScalar dist2;
    const btScalar t = NearestOnSegment(a, d, half, dist2);
    if (dist2 < kTouching) return OverlapPoints(a, d, radius, half, margin, reach, out);
    const btScalar core = btSqrt(dist2);
    if (core - margin - radius > reach) return 0;
    const btVector3 near = a + t * d;
    const btVector3 onCore = ClampToBox(near, half);
    const btVector3 normal = (near - onCore) / core;
    // Outside exactly one face's slab: the segment may lie along that face and touch it at two points.
    int outside = 0, axis = 0;
    for (int i = 0; i < 3; ++i)
        if (btFabs(near[i]) > half[i]) {
            ++outside;
            axis = i;
        }
    if (outside == 1) {
        const int n = FacePoints(a, d, radius, half, margin, axis, near[axis] > 0 ? 1 : -1, reach, out);
        if (n > 0) return n;
    }
    out[0] = {normal, onCore + normal * margin, core - margin - radius};
    return 1;
}

int CapsuleBoxPoints(const btCapsuleShape& capsule, const btTransform& capsulePose, const btBoxShape& box,
                     const btTransform& boxPose, btScalar reach, CapsuleBoxPoint out[2]) {
    const btTransform toBox = boxPose.inverseTimes(capsulePose);
    btVector3 end(0, 0, 0);
    end[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btVector3 axis = toBox.getBasis() * end;
    const int n = CapsuleBoxPoints(toBox.getOrigin() - axis, toBox.getOrigin() + axis, capsule.getRadius(),
                                   box.getHalfExtentsWithoutMargin(), box.getMargin(), reach, out);
    for (int i = 0; i < n; ++i) {
        out[i].normal = boxPose.getBasis() * out[i].normal;
        out[i].onBox = boxPose * out[i].onBox;
    }
    return n;
}

bool CapsuleBoxCollision::Serves(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    const int ta = a->getCollisionShape()->getShapeType(), tb = b->getCollisionShape()->getShapeType();
    return (ta == CAPSULE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) ||
           (ta == BOX_SHAPE_PROXYTYPE && tb == CAPSULE_SHAPE_PROXYTYPE);
}

void CapsuleBoxCollision::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    const bool capsuleFirst = a->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* capsuleSide = capsuleFirst ? a : b;
    const btCollisionObjectWrapper* boxSide = capsuleFirst ? b : a;
    // The manifold holds the capsule first, so the points reported are the box's and the normals leave it.
    btPersistentManifold* manifold = Manifold(capsuleSide->getCollisionObject(), boxSide->getCollisionObject());
    result->setPersistentManifold(manifold);

    const auto& capsule = *static_cast<const btCapsuleShape*>(capsuleSide->getCollisionShape());
    const auto& box = *static_cast<const btBoxShape*>(boxSide->getCollisionShape());
    CapsuleBoxPoint points[2];
    const int n = CapsuleBoxPoints(capsule, capsuleSide->getWorldTransform(), box, boxSide->getWorldTransform(),
                                   manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold,
                                   points);
    for (int i = 0; i < n; ++i) result->addContactPoint(points[i].normal, points[i].onBox, points[i].distance);
    result->refreshContactPoints();
}

} // namespace engine::detail

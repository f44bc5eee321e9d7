/*
 * Each test reduces the shape to simple geometry: a sphere is used as it is, a box is handled in
 * its own frame, where its faces line up with the axes, and a capsule becomes a segment with a
 * radius. SphereTouches and RayEnters pick the case by the shape's kind and keep no state between
 * calls. The ray helpers measure distance as the parameter along the direction, so that must have
 * unit length. When RayEnters returns false, the caller's distance and normal are left as they
 * were.
 */
#include "engine/physics/detail/QueryGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

Vec3 AxisVector(int axis) {
    Vec3 a(0);
    a[axis] = 1;
    return a;
}

// The capsule's segment in world space.
void Segment(const ShapeDesc& s, const ShapePose& pose, Vec3& a, Vec3& b) {
    // halfLength runs from the centre to an end of the segment and leaves out the round cap, so
    // the capsule is 2 * (halfLength + radius) long overall.
    Vec3 half = pose.rotation * (AxisVector(s.axis) * s.halfLength);
    a = pose.position - half;
    b = pose.position + half;
}

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A capsule of zero length is a sphere; returning here avoids dividing by zero.
    if (len2 <= 0) return a;
    // The clamp keeps the point between the ends: with a at 0, b at 4 and p at 6 on one axis, t is
    // 24 / 16 = 1.5, cut to 1, which gives b.
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Entry of a ray into a sphere. An entry behind the origin means the origin is inside, or on the surface
// heading out: no hit.
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t, Vec3& n) {
    Vec3 m = o - c;
    // With d of unit length the quadratic is t² + 2bt + cc = 0. From 5 in front of the centre with
    // r = 2, b = -5, cc = 21 and disc = 4, so t = 5 - 2 = 3.
    float b = glm::dot(m, d);
    float cc = glm::dot(m, m) - r * r;
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    if (t < 0) return false;
    n = (o + d * t - c) / r;
    return true;
}

bool RayBox(const ShapeDesc& s, const ShapePose& pose, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) {
    Quat inv = glm::inverse(pose.rotation);
    // Rotation keeps lengths, so a distance found in the box's frame holds in world space too.
    Vec3 o = inv * (origin - pose.position);
    Vec3 d = inv * dir;
    const Vec3 h = s.halfExtents;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    for (int i = 0; i < 3; ++i) {
        // A zero component would divide by zero below; a ray running exactly in a face's plane
        // counts as within the slab.
        if (d[i] == 0) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;  // parallel and outside the slab
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        float sign = -1;  // entering through the -h face
        // With h = 1, o = 3 and d = -1, t1 is 4 and t2 is 2: the swap makes 2 the entry, through
        // the +h face.
        if (t1 > t2) { std::swap(t1, t2); sign = 1; }
        if (t1 > tEnter) { tEnter = t1; enterAxis = i; enterSign = sign; }
        tExit = std::min(tExit, t2);
    }
    // The ray is in the box only while inside all the slabs at once, so the last entry must not
    // come after the first exit.
    if (enterAxis < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxDistance) return false;
    // Starting inside means tEnter < 0, rejected above; a start on a face heading in gives tEnter == 0.
    Vec3 n(0);
    n[enterAxis] = enterSign;
    distance = tEnter;
    normal = pose.rotation * n;
    return true;
}

bool RayCapsule(const ShapeDesc& s, const ShapePose& pose, Vec3 o, Vec3 d, float maxDistance, float& distance, Vec3& normal) {
    Vec3 a, b;
    Segment(s, pose, a, b);
    const float r = s.radius;
    Vec3 closest = ClosestOnSegment(o, a, b);
    // The strict comparison lets a start on the surface through, to be judged by the tests below.
    if (glm::dot(o - closest, o - closest) < r * r) return false;  // inside
    // The capsule is the union of the two cap spheres and the finite cylinder; with the origin outside all of
    // them, the first entry into the union is the nearest entry into any part.
    float best = std::numeric_limits<float>::infinity();
    Vec3 bestNormal(0);
    float t;
    Vec3 n;
    if (RaySphere(o, d, a, r, t, n) && t < best) { best = t; bestNormal = n; }
    if (RaySphere(o, d, b, r, t, n) && t < best) { best = t; bestNormal = n; }
    Vec3 axis = b - a;
    float len = glm::length(axis);
    if (len > 0) {
        axis /= len;
        Vec3 m = o - a;
        Vec3 dPerp = d - axis * glm::dot(d, axis);
        Vec3 mPerp = m - axis * glm::dot(m, axis);
        // This is the squared sine of the angle between ray and axis. Near zero the ray runs along
        // the axis and can enter from outside only through a cap, so the cylinder is skipped
        // before the division by qa.
        float qa = glm::dot(dPerp, dPerp);
        if (qa > 1e-12f) {
            float qb = glm::dot(mPerp, dPerp);
            float qc = glm::dot(mPerp, mPerp) - r * r;
            float disc = qb * qb - qa * qc;
            if (disc >= 0) {
                float tc = (-qb - std::sqrt(disc)) / qa;
                if (tc >= 0) {
                    float along = glm::dot(m + d * tc, axis);
                    // The quadratic is for an endless cylinder; hits past either end are dropped,
                    // as the cap spheres cover those parts.
                    if (along >= 0 && along <= len && tc < best) {
                        best = tc;
                        bestNormal = (mPerp + dPerp * tc) / r;
                    }
                }
            }
        }
    }
    if (!(best <= maxDistance)) return false;
    distance = best;
    normal = glm::normalize(bestNormal);
    return true;
}

} // namespace

bool SphereTouches(const ShapeDesc& s, const ShapePose& pose, Vec3 centre, float radius) {
    switch (s.kind) {
    case ShapeKind::Sphere: {
        Vec3 d = centre - pose.position;
        float reach = radius + s.radius;
        return glm::dot(d, d) <= reach * reach;
    }
    case ShapeKind::Box: {
        Vec3 local = glm::inverse(pose.rotation) * (centre - pose.position);
        // A centre inside the box is its own nearest point, so d is zero and it touches at any
        // radius. With half extents of 1, a centre at (3, 0, 0) is 2 from the face and touches
        // from radius 2 up.
        Vec3 nearest = glm::clamp(local, -s.halfExtents, s.halfExtents);
        Vec3 d = local - nearest;
        return glm::dot(d, d) <= radius * radius;
    }
    case ShapeKind::Capsule: {
        Vec3 a, b;
        Segment(s, pose, a, b);
        Vec3 d = centre - ClosestOnSegment(centre, a, b);
        float reach = radius + s.radius;
        return glm::dot(d, d) <= reach * reach;
    }
    }
    return false;
}

bool RayEnters(const ShapeDesc& s, const ShapePose& pose, Vec3 origin, Vec3 direction, float maxDistance,
               float& distance, Vec3& normal) {
    switch (s.kind) {
    case ShapeKind::Sphere: {
        float t;
        Vec3 n;
        // RaySphere knows no limit, so maxDistance is checked here; the box and capsule tests
        // check it themselves.
        if (!RaySphere(origin, direction, pose.position, s.radius, t, n) || t > maxDistance) return false;
        distance = t;
        normal = glm::normalize(n);
        return true;
    }
    case ShapeKind::Box: return RayBox(s, pose, origin, direction, maxDistance, distance, normal);
    case ShapeKind::Capsule: return RayCapsule(s, pose, origin, direction, maxDistance, distance, normal);
    }
    return false;
}

} // namespace engine::detail

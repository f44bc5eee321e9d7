/*
 * Vector and scalar helpers that the rotation and smoothing code builds on: interpolation,
 * stepping, clamping, projection, angles and wrapping. They keep no state, and results depend on
 * the arguments alone. IsApproxZero is the shared test that keeps normalising from dividing by a
 * vanishing length, and Clamp01 bounds the blends. Repeat carries the wrapping, with PingPong and
 * DeltaAngle built on it.
 */
#include "engine/math/Vector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Below this product of squared lengths two vectors have no meaningful angle.
constexpr float kAngleEpsilonSqr = 1e-15f;
} // namespace

bool IsApproxZero(Vec3 v) { return glm::dot(v, v) < kApproxZeroSqr; }

float Magnitude(Vec3 v) { return glm::length(v); }

Vec3 Normalized(Vec3 v) { return IsApproxZero(v) ? Vec3{0} : v / glm::length(v); }

Vec3 AnyPerpendicular(Vec3 unit) {
    // Cross with the world axis least aligned with the vector, so the result never degenerates.
    Vec3 a = glm::abs(unit);
    Vec3 other = (a.x <= a.y && a.x <= a.z) ? Vec3{1, 0, 0} : (a.y <= a.z ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
    return glm::normalize(glm::cross(unit, other));
}

Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vec3 SlerpVector(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    float lengthA = glm::length(a), lengthB = glm::length(b);
    // A near-zero end has no direction to turn from, so the blend falls back to a straight line
    // before anything divides by the lengths.
    if (IsApproxZero(a) || IsApproxZero(b)) return LerpUnclamped(a, b, t);
    Vec3 dirA = a / lengthA, dirB = b / lengthB;
    float cosine = std::clamp(glm::dot(dirA, dirB), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    // The direction turns in the plane of a and b; opposite vectors span no plane, so pick one.
    Vec3 toward = dirB - dirA * cosine;
    bool parallel = IsApproxZero(toward);
    if (parallel && cosine > 0) return LerpUnclamped(a, b, t);
    Vec3 perpendicular = parallel ? AnyPerpendicular(dirA) : glm::normalize(toward);
    Vec3 dir = dirA * std::cos(angle * t) + perpendicular * std::sin(angle * t);
    // Length is blended apart from direction: (2,0,0) to (0,0,4) at t = 0.5 points 45 degrees
    // between them with length 3.
    return dir * (lengthA + (lengthB - lengthA) * t);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 delta = target - current;
    float distance = glm::length(delta);
    // The zero test matters when maxDelta is negative, which otherwise steps away from the target:
    // it avoids 0/0.
    if (distance <= maxDelta || distance == 0) return target;
    return current + delta / distance * maxDelta;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    float lengthSqr = glm::dot(v, v);
    // Also returns a zero vector before the division, and any finite v when maxLength is infinite,
    // as Spring passes without a speed limit.
    if (lengthSqr <= maxLength * maxLength) return v;
    return v / std::sqrt(lengthSqr) * maxLength;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    float normalSqr = glm::dot(planeNormal, planeNormal);
    if (normalSqr < std::numeric_limits<float>::epsilon()) return v;
    // Dividing by the squared length lets planeNormal have any length.
    return v - planeNormal * (glm::dot(v, planeNormal) / normalSqr);
}

float Angle(Vec3 from, Vec3 to) {
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < std::sqrt(kAngleEpsilonSqr)) return 0;
    float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float angle = Angle(from, to);
    // Positive when the cross product leans along axis: +z to +x about +y gives +90, the reverse
    // -90.
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -angle : angle;
}

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

float LerpF(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value) { return a == b ? 0 : Clamp01((value - a) / (b - a)); }

float MoveTowardsF(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

float Repeat(float t, float length) {
    // The clamp catches rounding that would land exactly on length (e.g. t = -1e-9).
    float r = t - std::floor(t / length) * length;
    return r >= length ? 0 : std::clamp(r, 0.0f, length);
}

float PingPong(float t, float length) {
    // With length 3, t = 4 wraps to 4 within 0..6 and folds back to 2.
    float r = Repeat(t, length * 2);
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    // From 10 to 350 wraps to 340 and becomes -20; exactly 180 stays positive.
    float delta = Repeat(target - current, 360);
    return delta > 180 ? delta - 360 : delta;
}

bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

} // namespace engine

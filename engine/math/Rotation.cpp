#include "engine/math/Rotation.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vector.h"

namespace engine {

namespace {
const Vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

// Below this cos(x) the x rotation is a quarter turn and y and z turn about the same axis.
constexpr float kGimbalEpsilon = 1e-6f;

Quat ShortestTo(Quat a, Quat b) { return glm::dot(a, b) < 0 ? -b : b; }
} // namespace

Quat Euler(Vec3 degrees) {
    Vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

Vec3 ToEuler(Quat q) {
    // Reads the angles back from the matrix of Ry * Rx * Rz. glm matrices are indexed [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float cosX = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    float x = std::atan2(-m[2][1], cosX);
    float y, z;
    if (cosX > kGimbalEpsilon) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Only y + z (or y - z) is defined; put it all into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 degrees = glm::degrees(Vec3{x, y, z});
    return {Repeat(degrees.x, 360), Repeat(degrees.y, 360), Repeat(degrees.z, 360)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    if (IsApproxZero(axis)) return kIdentity;
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat FacingRotation(Vec3 forward, Vec3 up) {
    if (IsApproxZero(forward)) return kIdentity;
    Vec3 f = glm::normalize(forward);
    Vec3 right = glm::cross(up, f);
    if (IsApproxZero(right)) return FromToRotation(kForward, f);
    right = glm::normalize(right);
    Vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    if (IsApproxZero(from) || IsApproxZero(to)) return kIdentity;
    Vec3 a = glm::normalize(from), b = glm::normalize(to);
    float cosine = glm::dot(a, b);
    // (1 + cos, a x b) is the half-angle quaternion before normalising; it vanishes for opposite vectors.
    if (cosine < -1 + 1e-6f) return Quat(0, AnyPerpendicular(a));
    return glm::normalize(Quat(1 + cosine, glm::cross(a, b)));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, t)); }

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    return glm::normalize(a * (1 - t) + ShortestTo(a, b) * t);
}

float Angle(Quat a, Quat b) {
    // atan2 of the relative rotation keeps precision for small angles, where acos of the dot does not.
    Quat relative = glm::conjugate(a) * b;
    Vec3 axisPart{relative.x, relative.y, relative.z};
    return glm::degrees(2 * std::atan2(glm::length(axisPart), std::fabs(relative.w)));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0 || maxDegrees >= angle) return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

} // namespace engine

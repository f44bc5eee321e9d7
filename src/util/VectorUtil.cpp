/*
 * Pure component arithmetic, apart from the two random helpers, which draw a unit vector and pass
 * it to a shared function for scaling and placing.
 */
#include "src/util/VectorUtil.h"

#include "engine/core/Random.h"

#include <cmath>

namespace game {

namespace {
// With radius 2 and s = (0.6, 0.8, 0), the offset is (1.2, 1.6, 0), or (1.2, 0, 0) in the xz
// plane; the point's own y is kept.
engine::Vec3 Offset(engine::Vec3 point, engine::Vec3 s, float radius, bool xzPlane) {
    return {point.x + s.x * radius, point.y + (xzPlane ? 0.0f : s.y * radius), point.z + s.z * radius};
}
} // namespace

engine::Vec3 VectorUtil::OnlyXZ(engine::Vec3 point) { return {point.x, 0, point.z}; }
engine::Vec3 VectorUtil::OnlyXY(engine::Vec3 point) { return {point.x, point.y, 0}; }
engine::Vec3 VectorUtil::OnlyYZ(engine::Vec3 point) { return {0, point.y, point.z}; }

engine::Vec3 VectorUtil::CombineXZAndY(engine::Vec3 first, engine::Vec3 second) {
    return {first.x, second.y, first.z};
}

float VectorUtil::DistanceXZ(engine::Vec3 first, engine::Vec3 second) {
    return std::sqrt(SquareDistanceXZ(first, second));
}

float VectorUtil::SquareDistanceXZ(engine::Vec3 first, engine::Vec3 second) {
    const float dx = first.x - second.x;
    const float dz = first.z - second.z;
    return dx * dx + dz * dz;
}

// Flattening a ball makes points denser towards the centre of the circle.
engine::Vec3 VectorUtil::GetRandomPointInCircle(engine::Vec3 point, float radius, bool xzPlane) {
    return Offset(point, engine::DefaultRandom().InsideUnitSphere(), radius, xzPlane);
}

// Flattening the sphere's surface instead crowds points towards the rim.
engine::Vec3 VectorUtil::GetRandomPointOnCircle(engine::Vec3 point, float radius, bool xzPlane) {
    return Offset(point, engine::DefaultRandom().OnUnitSphere(), radius, xzPlane);
}

} // namespace game

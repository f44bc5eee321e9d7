// Plane projections, horizontal distances and random points around a position, for 3D vectors with y up
// (the xz plane is the ground). Stateless static helpers; the random points draw from the engine's shared
// random source, so a seeded run repeats them.
//   engine::Vec3 flat = VectorUtil::OnlyXZ(direction);
//   float d = VectorUtil::DistanceXZ(guy, target);
//   engine::Vec3 p = VectorUtil::GetRandomPointInCircle(centre, 2, /*xzPlane=*/true);
#pragma once

#include "engine/math/Types.h"

namespace game {

class VectorUtil {
public:
    VectorUtil() = delete;

    static engine::Vec3 OnlyXZ(engine::Vec3 point);  // (x, 0, z)
    static engine::Vec3 OnlyXY(engine::Vec3 point);  // (x, y, 0)
    static engine::Vec3 OnlyYZ(engine::Vec3 point);  // (0, y, z)
    // (first.x, second.y, first.z)
    static engine::Vec3 CombineXZAndY(engine::Vec3 first, engine::Vec3 second);
    static float DistanceXZ(engine::Vec3 first, engine::Vec3 second);
    // No square root, for comparisons.
    static float SquareDistanceXZ(engine::Vec3 first, engine::Vec3 second);
    // `point` plus `radius` times a uniform point in the unit ball (its y dropped when `xzPlane`).
    static engine::Vec3 GetRandomPointInCircle(engine::Vec3 point, float radius, bool xzPlane);
    // `point` plus `radius` times a uniform point on the unit sphere (its y dropped when `xzPlane`, so the
    // horizontal offset is then at most `radius`, not always `radius`).
    static engine::Vec3 GetRandomPointOnCircle(engine::Vec3 point, float radius, bool xzPlane);
};

} // namespace game

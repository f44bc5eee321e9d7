// Exact sphere-overlap and ray tests against one collider shape in world space. The queries of Physics.h use
// these after the broadphase has picked candidates, so their boundaries are the documented ones rather than
// Bullet's margins.
#pragma once

#include "engine/physics/Collider.h"

namespace engine::detail {

struct ShapePose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

// True when the sphere touches the shape, boundary included.
bool SphereTouches(const ShapeDesc& shape, const ShapePose& pose, Vec3 centre, float radius);

// The first entry of the ray (unit direction) into the shape within [0, maxDistance]; false when the ray misses,
// enters beyond maxDistance, or starts inside. `normal` faces the ray.
bool RayEnters(const ShapeDesc& shape, const ShapePose& pose, Vec3 origin, Vec3 direction, float maxDistance,
               float& distance, Vec3& normal);

} // namespace engine::detail

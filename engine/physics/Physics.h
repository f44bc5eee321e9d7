// Queries of the current world's physics (its settings, gravity included, are in PhysicsSettings.h). Queries read colliders where the last physics step
// left them (colliders created, enabled or disabled since are brought in first) and include trigger colliders
// unless told otherwise. A collider is matched by the layer of its own object against `layerMask`.
//
// Order and boundaries, so runs repeat exactly:
//   - OverlapSphere returns each collider touching the sphere once, ordered by collider id (creation order).
//     Touching is inclusive: a collider whose surface lies exactly on the sphere is included.
//   - Raycast returns the nearest hit within maxDistance, inclusive; equal distances go to the lower id. A
//     collider that contains the origin is not hit; a ray starting on a surface and heading into the collider
//     hits it at distance 0.
//
//   auto hits = engine::Physics::OverlapSphere(centre, 0.5f, engine::Layers::GetMask({"GuyReady"}));
//   engine::RaycastHit hit;
//   if (engine::Physics::Raycast(p, {0, -1, 0}, 20, groundMask, hit)) Place(hit.point);
#pragma once

#include "engine/math/Types.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class Collider;
class RigidBody;

enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};       // the surface normal at the point, facing the ray's origin
    float distance = 0;
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // the body the collider belongs to, if any
};

class Physics {
public:
    static constexpr uint32_t kAllLayers = ~0u;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    // The same into a caller's list (cleared first), to avoid an allocation per query; returns the count.
    static size_t OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                                QueryTriggers triggers = QueryTriggers::Collide);
    // `direction` need not be unit length; a zero direction or a negative distance is one error line and no hit.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        uint32_t layerMask = kAllLayers) {
        return Raycast(origin, direction, maxDistance, layerMask, hit);
    }
};

} // namespace engine

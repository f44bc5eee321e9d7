/*
 * Checks query arguments and passes them to the current world's physics. Bad arguments give one
 * logged error and an empty result; having no current world, or one without physics, gives an
 * empty result without a message.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <string>

namespace engine {
namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(centre, radius, out, layerMask, triggers);
    return out;
}

size_t Physics::OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                              QueryTriggers triggers) {
    out.clear();
    // `!(radius >= 0)` refuses NaN as well as negative values, which `radius < 0` would let
    // through.
    if (!Finite(centre) || !(radius >= 0) || !std::isfinite(radius)) {
        Log::Error("OverlapSphere needs a finite centre and a finite radius of at least 0 (got " + std::to_string(radius) +
                   "); nothing found");
        return 0;
    }
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->OverlapSphere(centre, radius, layerMask, triggers, out);
    return out.size();
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                      QueryTriggers triggers) {
    // Cleared before the checks, so a failed call or a miss leaves no older hit with the caller.
    hit = RaycastHit{};
    float length = glm::length(direction);
    // A NaN or infinite direction shows up in its length. An infinite maxDistance is allowed.
    if (!Finite(origin) || !(length > 0) || !std::isfinite(length) || !(maxDistance >= 0)) {
        Log::Error("Raycast needs a finite origin, a non-zero direction and a distance of at least 0; nothing hit");
        return false;
    }
    PhysicsWorld* w = PhysicsWorld::Current();
    // The world measures distance in lengths of the direction it gets, so that must be a unit
    // vector: (0, -2, 0) goes in as (0, -1, 0).
    return w && w->Raycast(origin, direction / length, maxDistance, layerMask, triggers, hit);
}

} // namespace engine

// What the physics module hands to trigger and contact hooks. `Collider` is defined by engine/physics.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Types.h"

#include <vector>

namespace engine {

class Collider;
class SceneObject;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;      // pointing from the other collider towards this one
    float separation;
};

struct Contact {
    Collider* collider = nullptr;        // the other side's collider
    Collider* thisCollider = nullptr;    // the receiver's own collider
    SceneObject* otherObject = nullptr;  // the object owning the other collider
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> points;
};

} // namespace engine

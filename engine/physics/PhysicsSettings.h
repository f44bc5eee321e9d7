// The physics settings of one world (a system of it): which layers collide with which, as a symmetric
// 32 × 32 matrix with all pairs colliding until told otherwise, and gravity. Content fills them from the
// project settings at start-up; code may change them at any time and the world's physics picks the change
// up at its next step. Queries ignore the matrix (they take their own layer masks).
//   auto& settings = world.System<engine::PhysicsSettings>();
//   settings.IgnoreLayerCollision(guy, guy);
//   settings.gravity = {0, -20, 0};
#pragma once

#include "engine/core/World.h"
#include "engine/math/Types.h"

#include <array>
#include <cstdint>

namespace engine {

class PhysicsSettings : public WorldSystem {
public:
    explicit PhysicsSettings(World&) { masks_.fill(~0u); }

    Vec3 gravity{0, -9.81f, 0};  // m/s²

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // The layers that `layer` collides with, one bit per layer; 0 for a layer outside 0-31.
    uint32_t CollisionMask(int layer) const;
    void ResetCollisions();  // every layer collides with every layer
    // Grows with every change of the matrix, so the physics knows when to refilter.
    uint32_t Version() const { return version_; }

private:
    std::array<uint32_t, 32> masks_;
    uint32_t version_ = 1;
};

} // namespace engine

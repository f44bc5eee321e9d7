// Which layers collide with which: a symmetric 32 × 32 matrix, all pairs colliding until told otherwise.
// Content fills it from the project settings at start-up; code may change it at any time and every physics
// world picks the change up at its next step. Queries ignore the matrix (they take their own layer masks).
//   int guy = engine::Layers::NameToLayer("Guy");
//   engine::PhysicsSettings::IgnoreLayerCollision(guy, guy);
//   bool ignored = engine::PhysicsSettings::GetIgnoreLayerCollision(guy, guy);
#pragma once

#include <cstdint>

namespace engine {

class PhysicsSettings {
public:
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // The layers that `layer` collides with, one bit per layer; 0 for a layer outside 0-31.
    static uint32_t CollisionMask(int layer);
    static void Reset();  // every layer collides with every layer
    // Grows with every change, so worlds know when to refilter.
    static uint32_t Version();
};

} // namespace engine

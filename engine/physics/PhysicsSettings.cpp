/*
 * Keeps the layer matrix as one 32-bit mask per layer and counts its changes, which the physics
 * world checks each step to know when to refilter.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Log.h"

#include <string>

namespace engine {
namespace {
bool Valid(int layer) { return layer >= 0 && layer < 32; }
} // namespace

void PhysicsSettings::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!Valid(a) || !Valid(b)) {
        Log::Error("IgnoreLayerCollision got layers " + std::to_string(a) + " and " + std::to_string(b) +
                   "; layers lie in 0-31, matrix left unchanged");
        return;
    }
    if (ignore) {
        // Both masks are written to keep the matrix symmetric: ignoring 3 and 5 clears bit 5 of
        // mask 3 and bit 3 of mask 5.
        masks_[size_t(a)] &= ~(1u << b);
        masks_[size_t(b)] &= ~(1u << a);
    } else {
        masks_[size_t(a)] |= 1u << b;
        masks_[size_t(b)] |= 1u << a;
    }
    // Grows even when the bits were already so; the next step then compares the filters again.
    ++version_;
}

bool PhysicsSettings::GetIgnoreLayerCollision(int a, int b) const {
    if (!Valid(a) || !Valid(b)) return false;
    return !(masks_[size_t(a)] & (1u << b));
}

uint32_t PhysicsSettings::CollisionMask(int layer) const { return Valid(layer) ? masks_[size_t(layer)] : 0; }

void PhysicsSettings::ResetCollisions() {
    masks_.fill(~0u);
    ++version_;
}

} // namespace engine

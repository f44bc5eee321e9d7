#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Log.h"

#include <array>
#include <string>

namespace engine {
namespace {

struct Matrix {
    std::array<uint32_t, 32> masks;
    uint32_t version = 1;
    Matrix() { masks.fill(~0u); }
};

Matrix& Table() {
    static Matrix m;
    return m;
}

bool Valid(int layer) { return layer >= 0 && layer < 32; }

} // namespace

void PhysicsSettings::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!Valid(a) || !Valid(b)) {
        Log::Error("IgnoreLayerCollision got layers " + std::to_string(a) + " and " + std::to_string(b) +
                   "; layers lie in 0-31, matrix left unchanged");
        return;
    }
    Matrix& m = Table();
    if (ignore) {
        m.masks[size_t(a)] &= ~(1u << b);
        m.masks[size_t(b)] &= ~(1u << a);
    } else {
        m.masks[size_t(a)] |= 1u << b;
        m.masks[size_t(b)] |= 1u << a;
    }
    ++m.version;
}

bool PhysicsSettings::GetIgnoreLayerCollision(int a, int b) {
    if (!Valid(a) || !Valid(b)) return false;
    return !(Table().masks[size_t(a)] & (1u << b));
}

uint32_t PhysicsSettings::CollisionMask(int layer) { return Valid(layer) ? Table().masks[size_t(layer)] : 0; }

void PhysicsSettings::Reset() {
    uint32_t version = Table().version;
    Table() = Matrix();
    Table().version = version + 1;
}

uint32_t PhysicsSettings::Version() { return Table().version; }

} // namespace engine

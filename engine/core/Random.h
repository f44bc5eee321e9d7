// Seedable random source that gives the same sequence for a seed on every platform and standard library
// (its own generator and mappings; no std distributions). The game shares DefaultRandom(); tests and
// subsystems that need their own stream make their own instance.
//   engine::Random rng(42);
//   int lane = rng.Range(0, 3);                         // 0, 1 or 2
//   engine::Vec3 p = engine::DefaultRandom().InsideUnitSphere();
#pragma once

#include <cstdint>

#include "engine/math/Types.h"

namespace engine {

class Random {
public:
    static constexpr uint64_t kDefaultSeed = 0x70991e;

    explicit Random(uint64_t seed = kDefaultSeed) { Seed(seed); }
    void Seed(uint64_t seed);

    int Range(int minInclusive, int maxExclusive);          // max <= min returns min
    float Range(float minInclusive, float maxInclusive);
    float Value();                                          // [0, 1], both ends included
    Vec3 InsideUnitSphere();                                // uniform in the ball
    Vec3 OnUnitSphere();                                    // uniform on the surface, unit length
    Vec2 InsideUnitCircle();                                // uniform in the disc

    uint64_t NextBits();                                    // the raw 64-bit stream

private:
    uint64_t state_[4];
};

// The process-wide source, seeded with Random::kDefaultSeed; the headless runner reseeds it.
Random& DefaultRandom();

} // namespace engine

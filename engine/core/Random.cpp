#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// splitmix64: spreads any seed, 0 included, into well-mixed generator state.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::Seed(uint64_t seed) {
    for (uint64_t& word : state_) word = SplitMix(seed);
}

// xoshiro256**: small, fast, and defined purely by integer operations, so it repeats everywhere.
uint64_t Random::NextBits() {
    uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Reject the top partial block of the 64-bit range so every value is equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t bits;
    do bits = NextBits();
    while (bits >= limit);
    return int(int64_t(minInclusive) + int64_t(bits % span));
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches 1 itself.
    return float(NextBits() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    float r = minInclusive + (maxInclusive - minInclusive) * Value();
    // Rounding in the blend can step one ulp past an end; the ends are promised, so hold them.
    return minInclusive <= maxInclusive ? std::clamp(r, minInclusive, maxInclusive)
                                        : std::clamp(r, maxInclusive, minInclusive);
}

// The sphere and circle samplers reject points outside the shape rather than using sin and cos, so the
// results rest only on IEEE-exact arithmetic (sqrt included) and match across math libraries. The
// build's ISO mode keeps floating-point contraction off, which this relies on too.
Vec3 Random::InsideUnitSphere() {
    for (;;) {
        Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        Vec3 p = InsideUnitSphere();
        float lengthSqr = glm::dot(p, p);
        if (lengthSqr > 1e-6f) return p / std::sqrt(lengthSqr);
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1) return p;
    }
}

Random& DefaultRandom() {
    static Random instance(Random::kDefaultSeed);
    return instance;
}

} // namespace engine

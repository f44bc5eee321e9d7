#include "engine/math/Smoothing.h"

#include <algorithm>

#include "engine/math/Vector.h"

namespace engine {

namespace {
constexpr float kMinSmoothTime = 1e-4f;

// The spring's decay over one step, exp(-omega * dt), approximated by a polynomial that stays stable
// for large steps.
float Decay(float x) { return 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x); }

// The few operations that differ between a scalar and a vector, so one spring serves both.
float ClampLength(float v, float maxLength) { return std::clamp(v, -maxLength, maxLength); }
Vec3 ClampLength(Vec3 v, float maxLength) { return ClampMagnitude(v, maxLength); }
float Dot(float a, float b) { return a * b; }
float Dot(Vec3 a, Vec3 b) { return glm::dot(a, b); }

template <class T>
T Spring(T current, T target, T& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (deltaTime <= 0) return current;
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    float omega = 2 / smoothTime;
    float decay = Decay(omega * deltaTime);
    // Chase a target no further than maxSpeed * smoothTime away; that caps the approach speed.
    T offset = ClampLength(current - target, std::max(0.0f, maxSpeed) * smoothTime);
    T chased = current - offset;
    T drift = (velocity + omega * offset) * deltaTime;
    velocity = (velocity - omega * drift) * decay;
    T result = chased + (offset + drift) * decay;
    if (Dot(target - current, result - target) > 0) {  // went past the real target: stop on it
        velocity = T(0);
        return target;
    }
    return result;
}
} // namespace

float SmoothToward(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    return Spring(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float SmoothToward(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return Spring(current, target, velocity, smoothTime, kNoSpeedLimit, deltaTime);
}

Vec3 SmoothToward(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    return Spring(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vec3 SmoothToward(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    return Spring(current, target, velocity, smoothTime, kNoSpeedLimit, deltaTime);
}

float SmoothTowardAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    return Spring(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, deltaTime);
}

} // namespace engine

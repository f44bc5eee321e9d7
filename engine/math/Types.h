// Math types used across the engine and the game: glm vectors and quaternions under short names.
// World convention: metres, degrees at every API, left-handed (y up, +z forward, +x right).
//   engine::Vec3 p{1, 2, 3};
//   engine::Quat q = engine::Euler({0, 90, 0});   // see Rotation.h
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Vec4 ToVec4() const { return {r, g, b, a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline const Quat kIdentity{1, 0, 0, 0};

} // namespace engine

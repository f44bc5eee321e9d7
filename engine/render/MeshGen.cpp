#include "engine/render/MeshGen.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine::MeshGen {
namespace {

// Adds the quad corner, corner+u, corner+u+v, corner+v; cross(u, v) must point out of the surface.
void AddQuad(Mesh& m, Vec3 corner, Vec3 u, Vec3 v, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1}) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    const Vec3 n = glm::normalize(glm::cross(u, v));
    const Vec3 p[4] = {corner, corner + u, corner + u + v, corner + v};
    // uv.x runs along v and uv.y along u, so that each face reads upright for the axes chosen below.
    const Vec2 t[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(p[i]);
        m.normals.push_back(n);
        m.uvs.push_back(t[i]);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A grid of rows x columns vertices; row r runs along the first surface direction so that quads wind
// (r,c) (r+1,c) (r+1,c+1) (r,c+1), which points out for the parameterisations used here.
void AddGridIndices(Mesh& m, uint32_t base, int rows, int columns) {
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            uint32_t a = base + r * columns + c, b = a + columns, d = a + 1, e = b + 1;
            for (uint32_t i : {a, b, e, a, e, d}) m.indices.push_back(i);
        }
}

// Drops triangles with two equal corners (the grid poles) so that no zero-area faces reach the GPU.
void DropDegenerate(Mesh& m) {
    std::vector<uint32_t> kept;
    kept.reserve(m.indices.size());
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]], &c = m.positions[m.indices[t + 2]];
        if (a == b || b == c || a == c) continue;
        kept.insert(kept.end(), m.indices.begin() + t, m.indices.begin() + t + 3);
    }
    m.indices = std::move(kept);
}

// Rounded surface of revolution about y: ring i sits at polar angle theta(i) from the bottom.
template <class RingY>
Mesh Revolve(float radius, int segments, int ringCount, RingY&& ring) {
    Mesh m;
    segments = std::max(segments, 3);
    for (int i = 0; i < ringCount; ++i) {
        auto [theta, yOffset, v] = ring(i);
        // Exact poles, so the triangles that meet there collapse and are dropped instead of becoming slivers.
        float s = std::sin(theta), c = std::cos(theta);
        if (std::abs(s) < 1e-5f) {
            s = 0;
            c = c > 0 ? 1.0f : -1.0f;
        }
        for (int j = 0; j <= segments; ++j) {
            float phi = glm::two_pi<float>() * j / segments;
            Vec3 n(s * std::cos(phi), -c, s * std::sin(phi));
            m.positions.push_back(n * radius + Vec3(0, yOffset, 0));
            m.normals.push_back(n);
            m.uvs.push_back({1.0f - float(j) / segments, v});
        }
    }
    AddGridIndices(m, 0, ringCount, segments + 1);
    DropDegenerate(m);
    return m;
}

struct Ring {
    float theta, yOffset, v;
};

} // namespace

Mesh Box(Vec3 size) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    const Vec3 x(size.x, 0, 0), y(0, size.y, 0), z(0, 0, size.z);
    AddQuad(m, {h.x, -h.y, -h.z}, y, z);    // +x
    AddQuad(m, {-h.x, -h.y, -h.z}, z, y);   // -x
    AddQuad(m, {-h.x, h.y, -h.z}, z, x);    // +y
    AddQuad(m, {-h.x, -h.y, -h.z}, x, z);   // -y
    AddQuad(m, {-h.x, -h.y, h.z}, x, y);    // +z
    AddQuad(m, {-h.x, -h.y, -h.z}, y, x);   // -z
    return m;
}

Mesh Sphere(float radius, int segments, int rings) {
    rings = std::max(rings, 2);
    return Revolve(radius, segments, rings + 1, [&](int i) {
        return Ring{glm::pi<float>() * i / rings, 0.0f, float(i) / rings};
    });
}

Mesh Capsule(float radius, float height, int segments, int capRings) {
    capRings = std::max(capRings, 1);
    const float half = std::max(height * 0.5f - radius, 0.0f);
    // Bottom cap rings 0..capRings (ending on the equator), then the top cap starting on the equator again.
    return Revolve(radius, segments, 2 * capRings + 2, [&](int i) {
        const bool top = i > capRings;
        const int k = top ? i - 1 : i;
        const float theta = glm::half_pi<float>() * k / capRings;
        const float y = top ? half : -half;
        const float fullHeight = 2 * (half + radius);
        const float v = (y + -std::cos(theta) * radius + half + radius) / fullHeight;
        return Ring{theta, y, v};
    });
}

Mesh Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Mesh m = Revolve(radius, segments, 2, [&](int i) {
        return Ring{glm::half_pi<float>(), i == 0 ? -h : h, float(i)};
    });
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? h : -h;
        const Vec3 n(0, cap ? 1.0f : -1.0f, 0);
        const uint32_t centre = static_cast<uint32_t>(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.normals.push_back(n);
        m.uvs.push_back({0.5f, 0.5f});
        for (int j = 0; j <= segments; ++j) {
            float phi = glm::two_pi<float>() * j / segments;
            Vec3 d(std::cos(phi), 0, std::sin(phi));
            m.positions.push_back(d * radius + Vec3(0, y, 0));
            m.normals.push_back(n);
            m.uvs.push_back({0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z});
        }
        for (int j = 0; j < segments; ++j) {
            uint32_t a = centre + 1 + j, b = a + 1;
            if (cap) m.indices.insert(m.indices.end(), {centre, b, a});
            else m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
    return m;
}

Mesh Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Mesh m;
    auto ring = [&](float phi) { return Vec3(std::cos(phi), 0, std::sin(phi)); };
    // The side's normal leans up by the slope; each triangle has a tip of its own, its normal halfway round,
    // so the side shades smoothly right up to the point.
    auto sideNormal = [&](float phi) { return glm::normalize(ring(phi) * height + Vec3(0, radius, 0)); };
    for (int j = 0; j < segments; ++j) {
        const float a = glm::two_pi<float>() * j / segments, b = glm::two_pi<float>() * (j + 1) / segments;
        const uint32_t first = static_cast<uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), {ring(a) * radius + Vec3(0, -h, 0), Vec3(0, h, 0), ring(b) * radius + Vec3(0, -h, 0)});
        m.normals.insert(m.normals.end(), {sideNormal(a), sideNormal((a + b) * 0.5f), sideNormal(b)});
        const float u0 = 1.0f - float(j) / segments, u1 = 1.0f - float(j + 1) / segments;
        m.uvs.insert(m.uvs.end(), {Vec2(u0, 0), Vec2((u0 + u1) * 0.5f, 1), Vec2(u1, 0)});
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2});
    }
    const uint32_t centre = static_cast<uint32_t>(m.positions.size());
    m.positions.push_back({0, -h, 0});
    m.normals.push_back({0, -1, 0});
    m.uvs.push_back({0.5f, 0.5f});
    for (int j = 0; j <= segments; ++j) {
        const Vec3 d = ring(glm::two_pi<float>() * j / segments);
        m.positions.push_back(d * radius + Vec3(0, -h, 0));
        m.normals.push_back({0, -1, 0});
        m.uvs.push_back({0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z});
    }
    for (int j = 0; j < segments; ++j) {
        const uint32_t a = centre + 1 + j, b = a + 1;
        m.indices.insert(m.indices.end(), {centre, a, b});
    }
    return m;
}

Mesh Plane(Vec2 size, int subdivisions) {
    Mesh m;
    subdivisions = std::max(subdivisions, 1);
    const int n = subdivisions + 1;
    // Rows along z, columns along x: (r,c) -> (r+1,c) is +z and -> (r,c+1) is +x; cross(z, x) = +y.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            float u = float(c) / subdivisions, v = float(r) / subdivisions;
            m.positions.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
            m.normals.push_back({0, 1, 0});
            m.uvs.push_back({u, v});
        }
    AddGridIndices(m, 0, n, n);
    return m;
}

Mesh Quad(Vec2 size) {
    Mesh m;
    const Vec2 h = size * 0.5f;
    // cross(y, x) = -z: the face looks towards -z.
    AddQuad(m, {-h.x, -h.y, 0}, {0, size.y, 0}, {size.x, 0, 0});
    return m;
}

} // namespace engine::MeshGen

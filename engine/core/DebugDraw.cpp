/*
 * Breaks wire shapes into line segments and appends them through DrawLine to the list that Lines()
 * returns.
 */
#include "engine/core/DebugDraw.h"

#include <cmath>

namespace engine {

void DebugDraw::WireSphere(Vec3 centre, float radius, Color c) {
    constexpr int kSegments = 24;
    // 24 steps of 15 degrees for three circles, one per axis plane, make 72 lines a sphere.
    constexpr float kStep = 6.28318530718f / kSegments;
    for (int i = 0; i < kSegments; ++i) {
        float a = i * kStep, b = (i + 1) * kStep;
        Vec2 p{std::cos(a), std::sin(a)}, q{std::cos(b), std::sin(b)};
        DrawLine(centre + radius * Vec3(p.x, p.y, 0), centre + radius * Vec3(q.x, q.y, 0), c);
        DrawLine(centre + radius * Vec3(p.x, 0, p.y), centre + radius * Vec3(q.x, 0, q.y), c);
        DrawLine(centre + radius * Vec3(0, p.x, p.y), centre + radius * Vec3(0, q.x, q.y), c);
    }
}

void DebugDraw::WireCube(Vec3 centre, Vec3 size, Color c) {
    Vec3 h = size * 0.5f;
    Vec3 v[8];
    // Bits 0, 1 and 2 of the index pick the +x, +y and +z side: corner 5 is (+x, -y, +z).
    for (int i = 0; i < 8; ++i) v[i] = centre + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    // Each edge joins two corners whose indices differ in one bit.
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto& e : edges) DrawLine(v[e[0]], v[e[1]], c);
}

} // namespace engine

/*
 * Measures, checks and edits triangle arrays on the CPU. The editing methods index the arrays
 * without bounds checks, so they rely on the consistency that Validate tests for. Each of them
 * ends with MarkChanged, which moves the revision on under the same id.
 */
#include "engine/render/Mesh.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

Bounds Mesh::ComputeBounds() const {
    if (positions.empty()) return {};
    // Seeded from the first vertex, not from zero, so a mesh far from the origin does not get
    // bounds stretched back to it.
    Bounds b{positions[0], positions[0]};
    for (const Vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// Stops at the first problem found. Empty colors and uvs pass, since both are optional.
std::string Mesh::Validate() const {
    size_t n = positions.size();
    if (normals.size() != n) return "normals do not match positions";
    if (!colors.empty() && colors.size() != n) return "colors do not match positions";
    if (!uvs.empty() && uvs.size() != n) return "uvs do not match positions";
    if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
    for (uint32_t i : indices)
        if (i >= n) return "index " + std::to_string(i) + " is past the last vertex";
    return {};
}

void Mesh::Append(const Mesh& other, const Mat4& transform, Color tint) {
    // Taken before any vertex is added: with 4 vertices here, other's index 0 becomes 4.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    const bool wantColors = !colors.empty() || !other.colors.empty() || tint != Color::White();
    // Colours stay parallel to positions, so existing uncoloured vertices are filled with white
    // before tinted ones follow.
    if (wantColors && colors.size() < positions.size()) colors.resize(positions.size(), Color::White());
    const bool wantUvs = !uvs.empty() || !other.uvs.empty();
    if (wantUvs && uvs.size() < positions.size()) uvs.resize(positions.size(), Vec2(0));

    // The inverse transpose keeps normals perpendicular to their surface under uneven scale, where
    // the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(transform));
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vec3(transform * Vec4(other.positions[i], 1)));
        normals.push_back(glm::normalize(normalMatrix * other.normals[i]));
        if (wantColors) {
            Color c = other.colors.empty() ? Color::White() : other.colors[i];
            colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        }
        if (wantUvs) uvs.push_back(other.uvs.empty() ? Vec2(0) : other.uvs[i]);
    }
    // A mirroring transform turns the winding inside out; swap two corners to keep faces pointing out.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        indices.push_back(base + other.indices[t]);
        indices.push_back(base + other.indices[t + (mirrored ? 2 : 1)]);
        indices.push_back(base + other.indices[t + (mirrored ? 1 : 2)]);
    }
    MarkChanged();
}

void Mesh::Flatten() {
    // Built aside because corners are still read from the old arrays; a quad of 4 vertices and 2
    // triangles ends with 6 vertices.
    Mesh flat;
    const bool hasColors = !colors.empty(), hasUvs = !uvs.empty();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
        Vec3 n = glm::cross(positions[corner[1]] - positions[corner[0]], positions[corner[2]] - positions[corner[0]]);
        float len = glm::length(n);
        // A zero-area triangle has no direction, so it gets straight up instead of a division by
        // zero.
        n = len > 0 ? n / len : Vec3(0, 1, 0);
        for (uint32_t c : corner) {
            flat.indices.push_back(static_cast<uint32_t>(flat.positions.size()));
            flat.positions.push_back(positions[c]);
            flat.normals.push_back(n);
            if (hasColors) flat.colors.push_back(colors[c]);
            if (hasUvs) flat.uvs.push_back(uvs[c]);
        }
    }
    positions = std::move(flat.positions);
    normals = std::move(flat.normals);
    colors = std::move(flat.colors);
    uvs = std::move(flat.uvs);
    indices = std::move(flat.indices);
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3& a = positions[indices[t]];
        Vec3 n = glm::cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a);
        // The cross product's length is twice the triangle's area, so adding it unnormalised lets
        // larger faces weigh more.
        for (int k = 0; k < 3; ++k) normals[indices[t + k]] += n;
    }
    for (Vec3& n : normals) {
        float len = glm::length(n);
        // Vertices that no triangle uses also land here with a zero sum and point up.
        n = len > 0 ? n / len : Vec3(0, 1, 0);
    }
    MarkChanged();
}

} // namespace engine

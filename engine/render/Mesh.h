// Mesh: triangle geometry kept on the CPU. It is a shared asset (content and code hold it by shared_ptr);
// the renderer uploads it on first use and keeps the GPU copy, keyed by Id(), until the mesh has not been
// drawn for a while. Edit the arrays freely before the first draw; after that call MarkChanged().
//   auto mesh = std::make_shared<engine::Mesh>(engine::MeshGen::Box({1, 1, 1}));
//   mesh->Append(engine::MeshGen::Sphere(0.5f), glm::translate(engine::Mat4(1), {0, 1, 0}), Color(1, 0, 0));
//   frame.draws.push_back({.mesh = mesh.get(), .material = &material, .model = model});
//
// Winding: triangles are ordered so that cross(b - a, c - a) points out of the surface; in this left-handed
// world that is clockwise seen from the front, and the renderer culls the other side.
#pragma once

#include "engine/core/Asset.h"
#include "engine/math/Types.h"
#include "engine/render/detail/ResourceId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 Centre() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

class Mesh : public Asset {
    TOPPLE_ASSET(Mesh)

public:
    // Per vertex. normals and positions always match in size; colors and uvs are empty or match too
    // (empty colours read as white, empty uvs as zero).
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices; // three per triangle

    // A coarser version drawn instead while the mesh looks small: when its bounding sphere spans less than
    // `coarseBelow` of the view's height (a crowd far down the track). Shadows follow the same choice.
    std::shared_ptr<const Mesh> coarse;
    float coarseBelow = 0;

    // A copy is a new mesh with its own id, so the renderer never mistakes it for the original.
    uint64_t Id() const { return resource_.Id(); }
    uint32_t Revision() const { return resource_.Revision(); }
    void MarkChanged() { resource_.Bump(); }

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    Bounds ComputeBounds() const;
    // Empty string when the arrays are consistent, otherwise what is wrong.
    std::string Validate() const;

    // Adds other's triangles moved by transform. A colour other than white (or a mesh that already has
    // colours) gives every vertex a colour: other's own colours times `tint`.
    void Append(const Mesh& other, const Mat4& transform = Mat4(1), Color tint = Color::White());
    // Shares nothing between faces: every triangle gets its own vertices and face normal (faceted look).
    void Flatten();
    void RecalculateNormals(); // smooth, area weighted, over shared vertices

private:
    detail::ResourceId resource_;
};

} // namespace engine

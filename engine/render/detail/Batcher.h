// The renderer's CPU side of mesh drawing: view culling and grouping of a frame's mesh draws into instanced
// batches (per mesh and material), with one array of per-instance data for the GPU. No GL here, so tests and
// benchmarks can run it alone. The renderer owns one FrameBatches and one MeshBoundsCache and reuses them.
//   detail::BuildBatches(frame.draws, inputs, boundsCache, batches);
//   for (auto& b : batches.opaque) DrawInstanced(b.mesh, b.material, b.first, b.count);
#pragma once

#include "engine/render/RenderFrame.h"

#include <unordered_map>
#include <vector>

namespace engine::detail {

struct InstanceData {
    Mat4 model;
    Vec4 tint;
};
static_assert(sizeof(InstanceData) == 80, "instance layout is read by the vertex shader as 5 vec4s");

struct MeshBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    int first = 0; // into FrameBatches::instances
    int count = 0;
};

struct BoundingSphere {
    Vec3 centre{0, 0, 0};
    float radius = 0;
};

// Bounds per mesh id and revision, so culling costs no vertex walk after the first frame.
class MeshBoundsCache {
public:
    BoundingSphere Get(const Mesh& mesh);
    size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        uint32_t revision;
        BoundingSphere sphere;
    };
    std::unordered_map<uint64_t, Entry> entries_;
};

struct BatchInputs {
    Mat4 viewProjection{1};
    Vec3 cameraPosition{0, 0, 0};
    Vec3 cameraForward{0, 0, 1};
    bool shadows = false;
    BoundingSphere shadowArea; // casters outside it are left out of the shadow batches
    // The projection's [1][1] (cot of half the vertical field of view, or 2 / height when orthographic) and
    // its kind, for how much of the view a mesh covers; 0 draws every mesh at full detail.
    float projectionScale = 0;
    bool perspective = true;
};

struct FrameBatches {
    std::vector<InstanceData> instances;
    std::vector<MeshBatch> opaque;  // grouped by material, then mesh
    std::vector<MeshBatch> blended; // far to near; neighbours with equal mesh and material merged
    std::vector<MeshBatch> shadow;  // casters grouped by mesh
    int culled = 0;
    int skipped = 0;                // draws without a mesh or with an empty one
};

void BuildBatches(const std::vector<MeshDraw>& draws, const BatchInputs& inputs, MeshBoundsCache& bounds,
                  FrameBatches& out);

} // namespace engine::detail

/*
 * Sorts a frame's mesh draws into instanced batches for the opaque, blended and shadow passes.
 * Each draw gets a world bounding sphere, which decides its level of detail, whether it reaches
 * the shadow area and whether the view can see it. The survivors are sorted by what each pass
 * needs, and Emit then merges neighbours into batches. The three lists index one shared instance
 * array. Batches point at meshes and materials without owning them, so those must outlive the
 * drawing.
 */
#include "engine/render/detail/Batcher.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::detail {
namespace {

using Planes = std::array<Vec4, 6>;

// Gribb-Hartmann: the clip-space planes of any projection, read off the rows of the matrix.
Planes FrustumPlanes(const Mat4& m) {
    // The matrix is indexed by column first, so a row is gathered across the four columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Planes p = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Unit normals make the plane equation a true distance, which Outside compares with a radius.
    for (Vec4& plane : p) plane /= glm::length(Vec3(plane));
    return p;
}

// A sphere is rejected only when it lies wholly behind one plane. One near a frustum corner may
// pass although it is out of view, which costs a draw but never loses a visible mesh.
bool Outside(const Planes& planes, Vec3 c, float r) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return true;
    return false;
}

struct Keyed {
    const Material* material;
    const Mesh* mesh;  // the one drawn: the draw's mesh or its coarse version
    uint64_t meshId;
    float depth;
    int draw;
    BoundingSphere world;
};

// Expects items already sorted, because only neighbours merge: meshes A, A, B with one material
// give runs of 2 and 1. Without byMaterial the material is null, so draws that differ only in
// material share a batch.
void Emit(const std::vector<MeshDraw>& draws, const std::vector<Keyed>& items, bool byMaterial,
          FrameBatches& out, std::vector<MeshBatch>& batches) {
    for (const Keyed& k : items) {
        const MeshDraw& d = draws[k.draw];
        const Material* material = byMaterial ? d.material : nullptr;
        if (batches.empty() || batches.back().mesh != k.mesh || batches.back().material != material ||
            batches.back().first + batches.back().count != int(out.instances.size()))
            batches.push_back({k.mesh, material, int(out.instances.size()), 0});
        out.instances.push_back({d.model, d.tint.ToVec4()});
        ++batches.back().count;
    }
}

// The share of the view's height a sphere spans, as the projection shows it.
float ViewShare(const BatchInputs& in, const BoundingSphere& world, float depth) {
    if (!in.perspective) return world.radius * in.projectionScale;
    // Radius 1 at depth 10 with projectionScale 2 gives 0.2. A centre at or behind the camera
    // counts as filling the view, which also avoids dividing by zero.
    return depth > 1e-4f ? world.radius * in.projectionScale / depth : 1.0f;
}

} // namespace

// The sphere is centred on the bounding box and reaches the farthest vertex. A changed revision
// overwrites the entry for that id.
BoundingSphere MeshBoundsCache::Get(const Mesh& mesh) {
    auto it = entries_.find(mesh.Id());
    if (it != entries_.end() && it->second.revision == mesh.Revision()) return it->second.sphere;
    const Bounds b = mesh.ComputeBounds();
    BoundingSphere s{b.Centre(), 0};
    for (const Vec3& p : mesh.positions) s.radius = std::max(s.radius, glm::length(p - s.centre));
    entries_[mesh.Id()] = {mesh.Revision(), s};
    return s;
}

void BuildBatches(const std::vector<MeshDraw>& draws, const BatchInputs& in, MeshBoundsCache& bounds,
                  FrameBatches& out) {
    out.instances.clear();
    out.opaque.clear();
    out.blended.clear();
    out.shadow.clear();
    out.culled = out.skipped = 0;

    const Planes planes = FrustumPlanes(in.viewProjection);
    // Kept per thread to reuse their capacity from frame to frame, so they must be cleared on each
    // call.
    static thread_local std::vector<Keyed> opaque, blended, casters;
    opaque.clear();
    blended.clear();
    casters.clear();

    for (int i = 0; i < int(draws.size()); ++i) {
        const MeshDraw& d = draws[i];
        if (!d.mesh || d.mesh->indices.empty()) {
            ++out.skipped;
            continue;
        }
        const BoundingSphere local = bounds.Get(*d.mesh);
        const glm::mat3 m(d.model);
        // The longest transformed axis scales the radius, so a scale of (1, 2, 3) triples it and
        // the sphere still covers the mesh.
        const float scale = std::sqrt(std::max({glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])}));
        const BoundingSphere world{Vec3(d.model * Vec4(local.centre, 1)), local.radius * scale};
        const float depth = glm::dot(world.centre - in.cameraPosition, in.cameraForward);
        const Mesh* mesh = d.mesh;
        // The choice is made once per draw, so the shadow pass uses the same coarse mesh as the
        // view.
        if (mesh->coarse && !mesh->coarse->indices.empty() && in.projectionScale > 0 &&
            ViewShare(in, world, depth) < mesh->coarseBelow)
            mesh = mesh->coarse.get();
        Keyed k{d.material, mesh, mesh->Id(), depth, i, world};

        // Tested before view culling, since a mesh out of view can still throw a shadow into it.
        // Such a draw is counted as culled and yet appears in the shadow batches.
        if (in.shadows && d.castsShadow && !(d.material && d.material->Blended()) &&
            glm::length(world.centre - in.shadowArea.centre) < in.shadowArea.radius + world.radius)
            casters.push_back(k);
        if (Outside(planes, world.centre, world.radius)) {
            ++out.culled;
            continue;
        }
        (d.material && d.material->Blended() ? blended : opaque).push_back(k);
    }

    // Opaque: one batch per (material, mesh); submission order kept within a batch.
    std::sort(opaque.begin(), opaque.end(), [](const Keyed& a, const Keyed& b) {
        // std::less gives unrelated pointers a consistent order, which the built-in comparison
        // does not promise. Only the grouping matters, not which material comes first.
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        if (a.meshId != b.meshId) return a.meshId < b.meshId;
        return a.draw < b.draw;
    });
    Emit(draws, opaque, true, out, out.opaque);
    // Blended: far to near so that layers compose; equal neighbours still share a call.
    std::sort(blended.begin(), blended.end(), [](const Keyed& a, const Keyed& b) {
        // std::sort is not stable, so the draw index settles equal depths in submission order.
        return a.depth != b.depth ? a.depth > b.depth : a.draw < b.draw;
    });
    Emit(draws, blended, true, out, out.blended);
    std::sort(casters.begin(), casters.end(), [](const Keyed& a, const Keyed& b) {
        return a.meshId != b.meshId ? a.meshId < b.meshId : a.draw < b.draw;
    });
    Emit(draws, casters, false, out, out.shadow);
}

} // namespace engine::detail

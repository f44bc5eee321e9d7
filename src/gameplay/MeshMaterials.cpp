#include "src/gameplay/MeshMaterials.h"

#include "engine/render/MeshRenderer.h"

namespace game {

void SetMeshMaterials(engine::SceneObject& root, const std::shared_ptr<engine::Material>& material,
                      MeshRenderers which) {
    if (!material) return;
    for (auto* renderer : root.GetComponentsInTree<engine::MeshRenderer>(/*includeInactive=*/true))
        if (which == MeshRenderers::ALL || renderer->skinned) renderer->material = material;
}

} // namespace game

#include "src/gameplay/MeshMaterials.h"

#include "engine/render/MeshRenderer.h"

#include <vector>

namespace game {

void SetMeshMaterials(engine::SceneObject& root, const std::shared_ptr<engine::Material>& material,
                      MeshRenderers which) {
    if (!material) return;
    // Every dying guy comes here: one list serves them all (nothing below calls back in).
    static std::vector<engine::MeshRenderer*> renderers;
    renderers.clear();
    root.GetComponentsInTree(renderers, /*includeInactive=*/true);
    for (auto* renderer : renderers)
        if (which == MeshRenderers::ALL || renderer->skinned) renderer->material = material;
}

} // namespace game

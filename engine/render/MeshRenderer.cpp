/*
 * Ties a renderer's enabled state to the scene renderer's list: enabling adds it, disabling
 * removes it, both through a pointer looked up once.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/SceneRenderer.h"

namespace engine {

TOPPLE_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("skinned", &MeshRenderer::skinned)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("tint", &MeshRenderer::tint);
}

void MeshRenderer::OnEnable() {
    if (!scene_) scene_ = &world()->System<SceneRenderer>();
    scene_->Add(*this);
}

void MeshRenderer::FetchDisableAhead() const {
    // Null before the first enable, when there is no entry to fetch.
    if (scene_) scene_->FetchEntry(*this);
}

void MeshRenderer::OnDisable() {
    if (scene_) scene_->Remove(*this);
}

} // namespace engine

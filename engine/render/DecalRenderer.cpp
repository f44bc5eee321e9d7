/*
 * Registers the decal component, exposes its sprite, colour and size as named fields, and joins or
 * leaves the scene renderer as it is enabled or disabled.
 */
#include "engine/render/DecalRenderer.h"

#include "engine/render/SceneRenderer.h"

namespace engine {

TOPPLE_REGISTER_COMPONENT(DecalRenderer)

void DecalRenderer::Describe(TypeInfo<DecalRenderer>& t) {
    t.Field("sprite", &DecalRenderer::sprite).Field("color", &DecalRenderer::color).Field("size", &DecalRenderer::size);
}

void DecalRenderer::OnEnable() { JoinSceneRenderer(*this); }

void DecalRenderer::OnDisable() { LeaveSceneRenderer(*this); }

} // namespace engine

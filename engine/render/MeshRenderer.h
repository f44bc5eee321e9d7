// MeshRenderer: draws a mesh with a material at its object's transform. Both are shared assets; swapping
// `material` (palettes, hit flashes) swaps the pointer. Flipbook animations switch frames by enabling one
// renderer and disabling the others, which is cheap: the scene renderer keeps a registry with O(1) removal.
//   auto* r = guy.AddComponent<engine::MeshRenderer>();
//   r->mesh = assets.Find<engine::Mesh>("capsule");  r->material = blue;
//   r->SetEnabled(false);   // hidden until its frame comes
#pragma once

#include "engine/core/Component.h"
#include "engine/render/detail/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace engine {

class SceneRenderer;

class MeshRenderer : public Component {
    TOPPLE_COMPONENT(MeshRenderer)
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material; // nullptr draws plain white
    // Marks the renderers of the game's skinned kind (the boss's body), which material swaps may single out.
    bool skinned = false;
    bool castShadows = true;
    Color tint = Color::White(); // per object, without a material of its own

    static void Describe(TypeInfo<MeshRenderer>& t);
    void OnEnable() override;
    void OnDisable() override;
    // For a hook's FetchAhead that will disable this renderer (a flipbook's flip): asks for the scene renderer's
    // entry of it, which leaving the list reads. A hint only.
    void FetchDisableAhead() const;
    detail::RegistrySlot registrySlot; // the scene renderer's

private:
    // The world's scene renderer, found at the first enable: a flipbook enables and disables its renderers
    // dozens of times a second, too often to look the system up each time. It lives as long as the world.
    SceneRenderer* scene_ = nullptr;
};

} // namespace engine

// DecalRenderer: a sprite laid flat on the surface below its object (splats). The decal faces against its
// object's forward axis, so a template turned to look straight down lies face up on the ground; the object's
// right axis is the sprite's x. Size is in metres, times the object's scale in x and y.
//   auto* d = stain.AddComponent<engine::DecalRenderer>();
//   d->sprite = assets.Find<engine::Sprite>("splat1");  d->color = {0.2f, 0.45f, 1};
//   stain.transform().SetRotation(engine::Euler({90, angle, 0}));
#pragma once

#include "engine/core/Component.h"
#include "engine/render/detail/Registry.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

class DecalRenderer : public Component {
    TOPPLE_COMPONENT(DecalRenderer)
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    Vec2 size{1, 1};

    static void Describe(TypeInfo<DecalRenderer>& t);
    void OnEnable() override;
    void OnDisable() override;
    detail::RegistrySlot registrySlot; // the scene renderer's
};

} // namespace engine

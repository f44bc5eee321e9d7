// Light: the scene's directional light (the sun), shining along its object's forward axis. The first active,
// enabled light is used; without one the frame keeps its default daylight.
//   auto& sun = world.CreateObject("Sun");
//   sun.transform().SetRotation(engine::Euler({50, -30, 0}));
//   sun.AddComponent<engine::Light>()->intensity = 0.8f;
#pragma once

#include "engine/core/Component.h"
#include "engine/render/detail/Registry.h"

namespace engine {

class Light : public Component {
    TOPPLE_COMPONENT(Light)
public:
    Color color{1.0f, 0.97f, 0.92f};
    float intensity = 0.7f;
    bool shadows = true;
    float shadowStrength = 0.5f; // 0: invisible, 1: shadowed areas get ambient light only

    static void Describe(TypeInfo<Light>& t);
    void OnEnable() override;
    void OnDisable() override;
    detail::RegistrySlot registrySlot; // the scene renderer's
};

} // namespace engine

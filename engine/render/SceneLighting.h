// SceneLighting: a scene's ambient light, sky gradient, fog and shadow reach. One per scene; the first
// active, enabled one is used, and a scene without one gets the renderer's bright daylight defaults.
//   auto* look = world.CreateObject("Lighting").AddComponent<engine::SceneLighting>();
//   look->skyTop = {0.3f, 0.6f, 1};  look->fogEnd = 80;
#pragma once

#include "engine/core/Component.h"
#include "engine/render/detail/Registry.h"

namespace engine {

class SceneLighting : public Component {
    TOPPLE_COMPONENT(SceneLighting)
public:
    Color ambientSky{0.46f, 0.5f, 0.58f};
    Color ambientGround{0.3f, 0.28f, 0.3f};
    Color skyTop{0.38f, 0.68f, 0.98f};
    Color skyHorizon{0.8f, 0.92f, 1.0f};
    bool fog = true;
    Color fogColor{0.8f, 0.92f, 1.0f};
    float fogStart = 30;
    float fogEnd = 120;
    float rimStrength = 0.22f;
    float shadowDistance = 35;

    static void Describe(TypeInfo<SceneLighting>& t);
    void OnEnable() override;
    void OnDisable() override;
    detail::RegistrySlot registrySlot; // the scene renderer's
};

} // namespace engine

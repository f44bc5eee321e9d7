/*
 * Registers the light component, names its four tunable fields for the type description, and
 * enters or leaves the scene renderer as it is enabled or disabled.
 */
#include "engine/render/Light.h"

#include "engine/render/SceneRenderer.h"

namespace engine {

TOPPLE_REGISTER_COMPONENT(Light)

void Light::Describe(TypeInfo<Light>& t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
}

void Light::OnEnable() { JoinSceneRenderer(*this); }

void Light::OnDisable() { LeaveSceneRenderer(*this); }

} // namespace engine

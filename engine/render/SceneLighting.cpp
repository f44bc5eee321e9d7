/*
 * Publishes the look settings as named fields and keeps the component listed with the world's
 * scene renderer while it is enabled; BuildFrame copies the values anew each frame, so an edit
 * shows in the next one.
 */
#include "engine/render/SceneLighting.h"

#include "engine/render/SceneRenderer.h"

namespace engine {

TOPPLE_REGISTER_COMPONENT(SceneLighting)

void SceneLighting::Describe(TypeInfo<SceneLighting>& t) {
    t.Field("ambientSky", &SceneLighting::ambientSky)
        .Field("ambientGround", &SceneLighting::ambientGround)
        .Field("skyTop", &SceneLighting::skyTop)
        .Field("skyHorizon", &SceneLighting::skyHorizon)
        .Field("fog", &SceneLighting::fog)
        .Field("fogColor", &SceneLighting::fogColor)
        .Field("fogStart", &SceneLighting::fogStart)
        .Field("fogEnd", &SceneLighting::fogEnd)
        .Field("rimStrength", &SceneLighting::rimStrength)
        .Field("shadowDistance", &SceneLighting::shadowDistance);
}

void SceneLighting::OnEnable() { JoinSceneRenderer(*this); }

// Leaving only looks the scene renderer up, never creating it, so nothing happens when it is
// absent.
void SceneLighting::OnDisable() { LeaveSceneRenderer(*this); }

} // namespace engine

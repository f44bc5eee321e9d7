/*
 * Copies two palette colours into the lighting component beside it, once, as soon as the manager
 * has chosen a palette. Nothing is written before that, so the authored sky shows during the wait.
 */
#include "src/presentation/ZonableSky.h"

#include "engine/core/Log.h"
#include "engine/render/SceneLighting.h"
#include "src/presentation/ZoningManager.h"

namespace game {

void ZonableSky::OnStart() { ApplyColors(); }

void ZonableSky::ApplyColors() {
    const ZoningManager* zoning = ZoningManager::instance.Get();
    if (!zoning) return;
    if (!zoning->isReady) {
        Invoke("ApplyColors", kRetrySeconds);
        return;
    }
    auto* lighting = GetComponent<engine::SceneLighting>();
    // Looked up only once the manager is ready; a missing component logs one error and ends the
    // retries.
    if (!lighting) {
        engine::Log::Error("ZonableSky on \"" + sceneObject().name() + "\": the object has no SceneLighting to colour");
        return;
    }
    lighting->skyTop = zoning->GetColor(Colors::SKYTOP);
    lighting->skyHorizon = zoning->GetColor(Colors::SKYHORIZON);
    lighting->fogColor = lighting->skyHorizon;
}

void ZonableSky::Describe(engine::TypeInfo<ZonableSky>& t) { t.Method("ApplyColors", &ZonableSky::ApplyColors); }

TOPPLE_REGISTER_COMPONENT(ZonableSky)

} // namespace game

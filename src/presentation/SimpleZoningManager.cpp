/*
 * Picks one material from the level number at start and assigns it to the tagged ground renderers.
 * With zoning off or no level known it leaves quietly; unusable settings are logged.
 */
#include "src/presentation/SimpleZoningManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "src/presentation/LevelNumber.h"

namespace game {

void SimpleZoningManager::OnStart() {
    const std::optional<int> level = CurrentLevelNumber();
    if (!isZoning || !level) return;
    // Both values are divisors below, so zero must not get past this test.
    if (levelsPerMaterial < 1 || materials.empty()) {
        engine::Log::Error("SimpleZoningManager on \"" + sceneObject().name() +
                           "\": needs levelsPerMaterial of at least 1 and at least one material; the ground is kept");
        return;
    }
    // With 3 levels per material and 3 materials, levels 3 to 5 give index 1, 6 to 8 give 2, and 9
    // wraps to 0.
    const int index = (*level / levelsPerMaterial) % int(materials.size());
    // This also stops the negative index a negative level would give, before the cast to size_t.
    if (index < 1) return;
    for (engine::SceneObject* ground : world()->FindObjectsWithTag("Ground"))
        if (auto* renderer = ground->GetComponent<engine::MeshRenderer>()) renderer->material = materials[size_t(index)];
}

void SimpleZoningManager::Describe(engine::TypeInfo<SimpleZoningManager>& t) {
    t.Field("materials", &SimpleZoningManager::materials)
     .Field("isZoning", &SimpleZoningManager::isZoning)
     .Field("levelsPerMaterial", &SimpleZoningManager::levelsPerMaterial);
}

TOPPLE_REGISTER_COMPONENT(SimpleZoningManager)

} // namespace game

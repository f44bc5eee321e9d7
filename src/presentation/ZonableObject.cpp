/*
 * Assigns a palette material once, at start or on the first retry that finds the manager ready;
 * later palette changes are not followed.
 */
#include "src/presentation/ZonableObject.h"

#include "engine/render/MeshRenderer.h"
#include "src/presentation/ZoningManager.h"

namespace game {

void ZonableObject::OnStart() { ApplyMaterial(); }

void ZonableObject::ApplyMaterial() {
    if (!ZoningManager::instance) return;
    if (!ZoningManager::instance->isReady) {
        // Scheduled by the name that Describe registers, so the two strings must stay the same.
        Invoke("ApplyMaterial", kRetrySeconds);
        return;
    }
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        renderer->material = ZoningManager::instance->GetMaterial(material);
}

void ZonableObject::Describe(engine::TypeInfo<ZonableObject>& t) {
    t.Field("material", &ZonableObject::material).Method("ApplyMaterial", &ZonableObject::ApplyMaterial);
}

TOPPLE_REGISTER_COMPONENT(ZonableObject)

} // namespace game

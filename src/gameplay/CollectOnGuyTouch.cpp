#include "src/gameplay/CollectOnGuyTouch.h"

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "src/gameplay/CollectibleBehavior.h"

namespace game {

void CollectOnGuyTouch::Describe(engine::TypeInfo<CollectOnGuyTouch>&) {}

void CollectOnGuyTouch::OnTriggerEnter(engine::Collider& other) {
    // Trigger events reach disabled components too; a disabled collector collects nothing.
    if (!enabled()) return;
    if (other.sceneObject().layer() != engine::Layers::NameToLayer("Guy")) return;
    if (auto* collectible = sceneObject().GetComponent<CollectibleBehavior>()) collectible->Collect();
}

TOPPLE_REGISTER_COMPONENT(CollectOnGuyTouch)

} // namespace game

#include "engine/content/detail/ModuleSettings.h"

#include "engine/content/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/ui/Ui.h"

namespace engine::detail {

void ApplyModuleSettings(const ProjectSettings& settings, World& world) {
    // The canvas module acts on the current world, which need not be the one being set up.
    World::Scope scope(world);
    Ui::SetReferenceResolution(settings.canvasReferenceSize);
    // Rebuilt whole, so that no earlier project's pair stays.
    auto& physics = world.System<PhysicsSettings>();
    physics.ResetCollisions();
    for (auto [a, b] : settings.ignoredCollisions) physics.IgnoreLayerCollision(a, b);
}

} // namespace engine::detail

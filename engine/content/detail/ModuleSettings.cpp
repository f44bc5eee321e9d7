#include "engine/content/detail/ModuleSettings.h"

#include "engine/content/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/ui/Ui.h"

namespace engine::detail {

void ApplyModuleSettings(const ProjectSettings& settings, World& world) {
    // The canvas module acts on the current world, which need not be the one being set up.
    World* previous = World::Current();
    world.MakeCurrent();
    Ui::SetReferenceResolution(settings.canvasReferenceSize);
    if (previous) previous->MakeCurrent();
    // The matrix is process-wide like the layer names; it is rebuilt whole so that no earlier project's pair stays.
    PhysicsSettings::Reset();
    for (auto [a, b] : settings.ignoredCollisions) PhysicsSettings::IgnoreLayerCollision(a, b);
}

} // namespace engine::detail

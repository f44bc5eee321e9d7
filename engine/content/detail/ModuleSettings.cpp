#include "engine/content/detail/ModuleSettings.h"

#include "engine/content/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace engine::detail {

void ApplyModuleSettings(const ProjectSettings& settings, World& world) {
    // The canvas module acts on the current world, which need not be the one being set up.
    World* previous = World::Current();
    world.MakeCurrent();
    Ui::SetReferenceResolution(settings.canvasReferenceSize);
    if (previous) previous->MakeCurrent();
    // The physics collision matrix is handed over here as soon as the physics module's settings are built.
}

} // namespace engine::detail

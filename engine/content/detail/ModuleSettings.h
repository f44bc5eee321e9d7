// The project settings that other modules keep for themselves: the layer collision matrix (physics) and the
// canvas reference size (canvas). Kept apart from ProjectSettings so that each module's hand-over is one place.
#pragma once

namespace engine {
class World;
struct ProjectSettings;
} // namespace engine

namespace engine::detail {

void ApplyModuleSettings(const ProjectSettings& settings, World& world);

} // namespace engine::detail

// Project settings, read from content/project.json: layer names, tags, the layer pairs that never collide, the
// fixed step, the frame-time cap, the canvas reference size and the scene build list (index 0 starts the game).
// Apply() hands them to the modules that use them: Layers, the world's time, its scene manager, physics, canvas.
//   engine::ProjectSettings settings;
//   engine::ContentErrors errors = settings.Load(contentDir / "project.json");
//   if (errors.Empty()) settings.Apply(world);
#pragma once

#include "engine/content/ContentError.h"
#include "engine/math/Types.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;

struct ProjectSettings {
    std::vector<std::pair<std::string, int>> layers{{"Default", 0}};  // name, index 0-31
    std::vector<std::string> tags;
    std::vector<std::pair<int, int>> ignoredCollisions;  // layer pairs, by index
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    Vec2 canvasReferenceSize{1080, 1920};
    std::vector<std::string> scenes;

    // Replaces these settings with the file's; on errors the settings are left as they were.
    ContentErrors Load(const std::filesystem::path& file);
    ContentErrors Parse(const nlohmann::json& json, const std::string& file);

    int LayerIndex(std::string_view name) const;  // -1 when the settings do not name it
    bool LayersCollide(int a, int b) const;
    // Bit b set: objects on `layer` collide with objects on layer b.
    uint32_t CollisionMask(int layer) const;
    std::array<uint32_t, 32> CollisionMatrix() const;

    // Everything goes to `world` alone: its layer names and tags, fixed step and frame-time cap, build list,
    // collision matrix and canvas size.
    void Apply(World& world) const;
};

} // namespace engine

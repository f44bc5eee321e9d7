// Scene files: content/scenes/<name>.json, {"objects": [ ...root objects in the object format... ]}. Loading
// builds every object detached, resolves every reference, and only then adds the roots to the world in file
// order (creation and enable hooks run as each root is added), so a scene with any fault adds nothing.
// Templates and assets come from the world's AssetLibrary; layer and tag names from the applied settings.
//   engine::ContentErrors errors = engine::SceneFiles::Load(contentDir / "scenes/Level 1.json", world);
//   engine::ContentErrors check = engine::SceneFiles::Validate(file, world.Assets());   // builds, adds nothing
#pragma once

#include "engine/content/ContentError.h"
#include "engine/core/Asset.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class SceneObject;
class World;

class SceneFiles {
public:
    static ContentErrors Load(const std::filesystem::path& file, World& world);
    static ContentErrors Validate(const std::filesystem::path& file, const AssetLibrary& assets);
    // The scene's detached roots in file order; none when there are errors.
    static ContentErrors Build(const std::filesystem::path& file, const AssetLibrary& assets,
                               std::vector<std::unique_ptr<SceneObject>>& roots);
};

} // namespace engine

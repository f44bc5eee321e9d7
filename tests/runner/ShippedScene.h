// Loads a scene of the project's own content folder into a test world, as the game would: settings, generated
// and data assets, templates, then content/scenes/<name>.json. Returns the scene's errors; faults in other
// content matter only when the scene uses what they break. Layers are process-wide: reset them afterwards.
//   for (const auto& e : test::LoadShippedScene(world, "runner-demo")) ADD_FAILURE() << e.ToString();
#pragma once

#include "engine/content/AssetDatabase.h"
#include "engine/content/ProjectSettings.h"
#include "engine/content/SceneFiles.h"
#include "engine/content/TemplateFiles.h"
#include "engine/core/World.h"

#include <filesystem>
#include <string>

namespace test {

inline engine::ContentErrors LoadShippedScene(engine::World& world, const std::string& name) {
    const std::filesystem::path content = TOPPLE_CONTENT_DIR;
    engine::ProjectSettings settings;
    engine::ContentErrors errors = settings.Load(content / "project.json");
    settings.Apply(world);
    engine::AssetDatabase::AddGenerated(world.Assets());
    engine::AssetDatabase::LoadDirectory(content / "assets", world.Assets());
    engine::TemplateFiles::LoadDirectory(content / "templates", world.Assets());
    errors.Append(engine::SceneFiles::Load(content / "scenes" / (name + ".json"), world));
    return errors;
}

} // namespace test

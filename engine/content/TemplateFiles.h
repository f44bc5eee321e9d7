// Templates from content/templates/*.json: one template per file, named by the file (Guy.json is "Guy"), whose
// root object is written in the scene object format and may instance other templates. Each becomes a Template
// asset in the library, holding its prototype tree; World::Instantiate copies it, remapping inner references.
//   engine::ContentErrors errors = engine::TemplateFiles::LoadDirectory(contentDir / "templates", world.Assets());
//   auto guy = world.Assets().Find<engine::Template>("Guy");
//   world.Instantiate(guy->Root(), position, rotation);
#pragma once

#include "engine/content/ContentError.h"
#include "engine/core/Asset.h"

#include <filesystem>
#include <vector>

namespace engine {

class TemplateFiles {
public:
    // Every *.json in `dir` (a missing folder holds none). Assets must be loaded first; templates may instance
    // and refer to each other in any order, and a template that contains itself is an error.
    static ContentErrors LoadDirectory(const std::filesystem::path& dir, AssetLibrary& library);
    static ContentErrors LoadFiles(const std::vector<std::filesystem::path>& files, AssetLibrary& library);
};

} // namespace engine

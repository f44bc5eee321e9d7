// Sets a world up from a content folder: project settings (project.json), generated and data assets
// (assets/), templates (templates/), and the scene loader that builds scenes/<name>.json whenever the scene
// manager loads a scene by name or build index. The world keeps what was loaded in its LoadedContent system.
//   engine::ContentErrors errors = engine::ContentLoader::LoadAll(contentDir, world);
//   if (!errors.Empty()) { errors.Report(); return 1; }
//   world.Scenes().LoadScene(0);   // the start-up scene, built at the end of the frame
#pragma once

#include "engine/content/ContentError.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/World.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// What a world was loaded from; other modules read the settings here.
class LoadedContent : public WorldSystem {
public:
    explicit LoadedContent(World&) {}
    std::filesystem::path directory;
    ProjectSettings settings;
};

class ContentLoader {
public:
    // Once per world. Stops after faulty project settings (nothing else can be read without their layers and
    // tags); otherwise reads everything and returns every fault found.
    static ContentErrors LoadAll(const std::filesystem::path& contentDir, World& world);
    // Installs only the scene loader, for a world set up otherwise. A scene that fails to load reports its
    // errors to the log and leaves the scene empty with SceneDirector::LastLoadFailed().
    static void InstallSceneLoader(const std::filesystem::path& scenesDir, World& world);
    static std::filesystem::path ScenePath(const std::filesystem::path& scenesDir, const std::string& name);

    // Everything LoadAll reads, every scene in scenes/, and `extraFiles` (a scene, a template in a folder named
    // templates, an asset file in a folder named assets, or a project.json), in a world of its own; runs nothing.
    // A template or asset file from elsewhere is checked in place of the content's own of the same names.
    static ContentErrors Check(const std::filesystem::path& contentDir, const std::vector<std::filesystem::path>& extraFiles = {});
};

} // namespace engine

/*
 * Loads a content folder into a world and checks content in a temporary world. LoadAll goes in a
 * fixed order: settings, generated assets, data assets, templates, then the scene list, and last
 * it installs the loader that later builds scenes by name. Check runs the same LoadAll and then
 * validates scene files and extra files against the asset library it filled. Errors are gathered
 * and returned, except in the installed scene loader, which logs them.
 */
#include "engine/content/ContentLoader.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneFiles.h"
#include "engine/content/TemplateFiles.h"
#include "engine/content/detail/Json.h"
#include "engine/core/Template.h"

#include <functional>

namespace engine {

namespace {
namespace fs = std::filesystem;

// True only for a file directly in dir, not in a subfolder. Both paths are made canonical first,
// so "content/../content/scenes/A.json" still matches "content/scenes".
bool Within(const fs::path& file, const fs::path& dir) {
    std::error_code ec;
    fs::path a = fs::weakly_canonical(file, ec);
    fs::path b = fs::weakly_canonical(dir, ec);
    return a.parent_path() == b;
}

// A file checked beside the content stands in for the content's own definitions of the same names (a draft of
// templates/Guy.json is checked as the Guy template), so they are left out of the library it is checked with.
AssetLibrary Without(const AssetLibrary& library, const std::function<bool(const Asset&)>& drop) {
    AssetLibrary copy;
    library.ForEach([&](const Asset& a) {
        if (!drop(a)) copy.Add(library.Find(a.AssetType(), a.name));
    });
    return copy;
}

ContentErrors CheckAssetFile(const fs::path& file, const AssetLibrary& library) {
    detail::Json doc;
    // This first read only finds out which names the file defines. Its errors are dropped because
    // LoadFiles is given the same file and returns its own.
    ContentErrors ignored;
    detail::ReadJsonFile(file, doc, ignored);
    AssetLibrary scratch = Without(library, [&](const Asset& a) {
        // For {"Palette": {"Beach": {}}} the Palette asset named "Beach" is left out and other
        // palettes stay. A document that is not an object leaves the library whole.
        auto kind = doc.is_object() ? doc.find(std::string(a.AssetType())) : doc.end();
        return kind != doc.end() && kind->is_object() && kind->contains(a.name);
    });
    return AssetDatabase::LoadFiles({file}, scratch);
}

ContentErrors CheckTemplateFile(const fs::path& file, const AssetLibrary& library) {
    // A template goes by its file name without the extension, so that is the name to leave out.
    std::string name = file.stem().string();
    AssetLibrary scratch = Without(library, [&](const Asset& a) { return a.AssetType() == Template::kAssetType && a.name == name; });
    return TemplateFiles::LoadFiles({file}, scratch);
}
} // namespace

fs::path ContentLoader::ScenePath(const fs::path& scenesDir, const std::string& name) { return scenesDir / (name + ".json"); }

void ContentLoader::InstallSceneLoader(const fs::path& scenesDir, World& world) {
    // The folder is captured by value because the loader is called long after this function has
    // returned. The loader can only answer true or false, so the errors are logged here.
    world.Scenes().SetLoader([scenesDir](World& w, const std::string& name) {
        ContentErrors errors = SceneFiles::Load(ScenePath(scenesDir, name), w);
        errors.Report();
        return errors.Empty();
    });
}

ContentErrors ContentLoader::LoadAll(const fs::path& contentDir, World& world) {
    ProjectSettings settings;
    ContentErrors errors = settings.Load(contentDir / "project.json");
    if (!errors.Empty()) return errors;
    settings.Apply(world);
    AssetDatabase::AddGenerated(world.Assets());
    errors.Append(AssetDatabase::LoadDirectory(contentDir / "assets", world.Assets()));
    // Templates come after the assets so that they are read with a library that already holds
    // them.
    errors.Append(TemplateFiles::LoadDirectory(contentDir / "templates", world.Assets()));
    for (size_t i = 0; i < settings.scenes.size(); ++i) {
        fs::path scene = ScenePath(contentDir / "scenes", settings.scenes[i]);
        // The error_code form does not throw; a path that cannot be queried counts as a missing
        // scene. The error names the entry in project.json, such as scenes[2].
        std::error_code ec;
        if (!fs::is_regular_file(scene, ec))
            errors.Add({ContentErrorKind::UnknownScene, (contentDir / "project.json").string(), "",
                        "scenes[" + std::to_string(i) + "]",
                        "scene \"" + settings.scenes[i] + "\" has no file " + scene.string()});
    }
    // Reached only when the project settings loaded. Check relies on this: it takes the presence
    // of LoadedContent as the sign that the rest was read.
    LoadedContent& loaded = world.System<LoadedContent>();
    loaded.directory = contentDir;
    loaded.settings = settings;
    InstallSceneLoader(contentDir / "scenes", world);
    return errors;
}

ContentErrors ContentLoader::Check(const fs::path& contentDir, const std::vector<fs::path>& extraFiles) {
    // The temporary world takes over as the current one, so the caller's is remembered here and
    // made current again after the temporary one is destroyed at the end of the block.
    World* previous = World::Current();
    ContentErrors errors;
    {
        World world;
        errors = LoadAll(contentDir, world);
        if (world.FindSystem<LoadedContent>()) {
            for (const auto& scene : JsonFilesIn(contentDir / "scenes")) errors.Append(SceneFiles::Validate(scene, world.Assets()));
            for (const auto& file : extraFiles) {
                // The parent folder's name decides how a file is checked:
                // "drafts/templates/Guy.json" is a template, while a file in a folder of another
                // name is validated as a scene. Files directly in the content's own folders are
                // skipped, as they belong to the content already checked above.
                std::string folder = file.parent_path().filename().string();
                if (file.filename() == "project.json") {
                    // Parsed on its own and not applied, so the other files are still checked
                    // under the content folder's settings.
                    ProjectSettings s;
                    errors.Append(s.Load(file));
                } else if (folder == "templates") {
                    if (!Within(file, contentDir / "templates")) errors.Append(CheckTemplateFile(file, world.Assets()));
                } else if (folder == "assets") {
                    if (!Within(file, contentDir / "assets")) errors.Append(CheckAssetFile(file, world.Assets()));
                } else if (!Within(file, contentDir / "scenes")) {
                    errors.Append(SceneFiles::Validate(file, world.Assets()));
                }
            }
        }
    }
    if (previous) previous->MakeCurrent();
    return errors;
}

} // namespace engine

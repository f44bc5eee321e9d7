/*
 * Turns a scene file into a list of detached object trees, which are then handed to the world or
 * dropped. Load and Validate both go through Build, which reads the JSON, builds each root and
 * connects references once all roots exist. One error list runs through these steps, and a single
 * entry in it empties the result.
 */
#include "engine/content/SceneFiles.h"

#include "engine/content/detail/ObjectBuilder.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// A scene instances finished templates from the library.
class LibraryTemplates : public detail::TemplateSource {
public:
    explicit LibraryTemplates(const AssetLibrary& library) : library_(library) {}
    // Status is either Found or Unknown here, not Cycle: the prototypes are already built, so the
    // depth argument has nothing to limit.
    const SceneObject* Prototype(const std::string& name, Status& status, int) override {
        SceneObject* root = Root(name);
        status = root ? Status::Found : Status::Unknown;
        return root;
    }
    SceneObject* Root(const std::string& name) override {
        auto t = library_.Find<Template>(name);
        return t ? t->Root() : nullptr;
    }

private:
    const AssetLibrary& library_;
};

} // namespace

ContentErrors SceneFiles::Build(const std::filesystem::path& file, const AssetLibrary& assets,
                                std::vector<std::unique_ptr<SceneObject>>& roots) {
    ContentErrors errors;
    roots.clear();
    detail::Json doc;
    if (!detail::ReadJsonFile(file, doc, errors)) return errors;
    auto objects = doc.is_object() ? doc.find("objects") : doc.end();
    if (!doc.is_object() || objects == doc.end() || !objects->is_array()) {
        errors.Add({ContentErrorKind::WrongKind, file.string(), "", "", "a scene file is {\"objects\": [...]}"});
        return errors;
    }
    // A stray key does not stop the build, so faults in the objects are reported in the same run.
    for (const auto& [key, _] : doc.items())
        if (key != "objects") errors.Add({ContentErrorKind::UnknownField, file.string(), "", key, "a scene file has only \"objects\""});
    LibraryTemplates templates(assets);
    detail::ObjectBuilder builder(file.string(), assets, templates, errors);
    // The builder keeps pointers to components in these trees until Resolve; moving a unique_ptr
    // leaves the object where it is.
    for (const auto& object : *objects)
        if (auto root = builder.Build(object)) roots.push_back(std::move(root));
    // References are resolved only in a sound structure: after a fault there they would only repeat it.
    if (errors.Empty()) {
        std::vector<SceneObject*> scope;
        for (const auto& r : roots) scope.push_back(r.get());
        builder.Resolve(scope);
    }
    if (!errors.Empty()) roots.clear();
    return errors;
}

ContentErrors SceneFiles::Load(const std::filesystem::path& file, World& world) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    ContentErrors errors = Build(file, world.Assets(), roots);
    // After an error Build has left roots empty, so this loop adds nothing.
    for (auto& root : roots) world.AddRoot(std::move(root));
    return errors;
}

ContentErrors SceneFiles::Validate(const std::filesystem::path& file, const AssetLibrary& assets) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    return Build(file, assets, roots);
}

} // namespace engine

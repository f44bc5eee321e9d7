/*
 * Builds a tree for each template file and stores it in the asset library, whatever order the
 * files refer to each other in. Load first registers a record and an asset per file, then builds
 * them; when the builder meets an instance it calls back into Prototype, which builds the needed
 * template on the spot. References to other templates wait in the record until all trees exist,
 * and a last pass fills them. The passes share the records, the library and the error list, so the
 * order of the three loops matters.
 */
#include "engine/content/TemplateFiles.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/detail/ObjectBuilder.h"
#include "engine/core/Template.h"

#include <map>

namespace engine {

namespace {

using detail::Json;
using detail::ObjectBuilder;
using detail::PendingReference;
using detail::TemplateSource;

class TemplateLoader : public TemplateSource {
public:
    TemplateLoader(AssetLibrary& library, ContentErrors& errors) : library_(library), errors_(errors) {}

    void Load(const std::vector<std::filesystem::path>& files) {
        for (const auto& file : files) {
            std::string name = file.stem().string();
            // Catches both a name from an earlier load and two files in this list with the same
            // stem, such as a/Guy.json and b/Guy.json; the one already there stays.
            if (library_.Find(Template::kAssetType, name) || records_.count(name)) {
                errors_.Add({ContentErrorKind::Duplicate, file.string(), "", "", "template \"" + name + "\" is defined twice"});
                continue;
            }
            Record& r = records_[name];
            r.file = file;
            r.asset = std::make_shared<Template>();
            r.asset->name = name;
            // An unreadable template still exists (empty), so its instances elsewhere report nothing more.
            if (!detail::ReadJsonFile(file, r.doc, errors_)) {
                r.asset->root = SceneObject::CreateDetached(name);
                // Marked Built so that the build loop passes over it and keeps the empty root.
                r.state = State::Built;
            }
            order_.push_back(name);
            library_.Add(r.asset);
        }
        for (const auto& name : order_) Build(records_[name], name, 0);
        // Every prototype root exists now, so "template:" references can be filled in.
        for (const auto& name : order_) {
            Record& r = records_[name];
            ObjectBuilder builder(r.file.string(), library_, *this, errors_);
            builder.Pending() = std::move(r.templateReferences);
            builder.ResolveTemplateReferences();
        }
    }

    const SceneObject* Prototype(const std::string& name, Status& status, int depth) override {
        auto it = records_.find(name);
        if (it == records_.end()) {
            // Templates loaded earlier into the same library can be instanced too.
            auto loaded = library_.Find<Template>(name);
            status = loaded && loaded->Root() ? Status::Found : Status::Unknown;
            return loaded ? loaded->Root() : nullptr;
        }
        Record& r = it->second;
        // If A instances B and B instances A, building A builds B, which asks for A while A is
        // still Building; that is reported instead of recursing without end.
        if (r.state == State::Building) { status = Status::Cycle; return nullptr; }
        if (r.state == State::Unbuilt) Build(r, name, depth + 1);
        status = Status::Found;
        return r.asset->Root();
    }

    // The prototype's own "template:" fields are still unfilled when it is cloned, so the copy has
    // to get its own pending entries, aimed at the matching components. Through `into` they can be
    // passed on again when that tree is itself a prototype.
    void Copied(const std::string& name, const SceneObject& prototype, SceneObject& copy, ObjectBuilder& into) override {
        auto it = records_.find(name);
        if (it == records_.end() || it->second.templateReferences.empty()) return;
        std::vector<std::pair<const Component*, Component*>> pairs;
        detail::MatchCopy(prototype, copy, pairs);
        for (const PendingReference& p : it->second.templateReferences) {
            for (auto [original, counterpart] : pairs) {
                if (original != p.owner) continue;
                PendingReference moved = p;
                moved.owner = counterpart;
                into.Pending().push_back(std::move(moved));
            }
        }
    }

    SceneObject* Root(const std::string& name) override {
        auto t = library_.Find<Template>(name);
        return t ? t->Root() : nullptr;
    }

private:
    enum class State { Unbuilt, Building, Built };
    struct Record {
        std::filesystem::path file;
        Json doc;
        State state = State::Unbuilt;
        std::shared_ptr<Template> asset;
        // "template:" references inside the prototype, filled once every template is built.
        std::vector<PendingReference> templateReferences;
    };

    void Build(Record& r, const std::string& name, int depth) {
        if (r.state != State::Unbuilt) return;
        r.state = State::Building;
        ObjectBuilder builder(r.file.string(), library_, *this, errors_, depth);
        // Templates built on demand inside this call add to the same list, so a fault in a nested
        // template also leaves this one's references unresolved.
        size_t before = errors_.Size();
        std::unique_ptr<SceneObject> root = builder.Build(r.doc, {}, name);
        if (!root) root = SceneObject::CreateDetached(name);
        // References are left alone after a fault in the structure: they would only repeat it.
        if (errors_.Size() == before) {
            builder.Resolve({root.get()}, /*keepTemplateReferences=*/true);
            r.templateReferences = std::move(builder.Pending());
        }
        r.asset->root = std::move(root);
        r.state = State::Built;
    }

    AssetLibrary& library_;
    ContentErrors& errors_;
    std::map<std::string, Record> records_;
    // Names in the order of the files; records_ sorts by name, which would change the order of
    // building and of errors.
    std::vector<std::string> order_;
};

} // namespace

ContentErrors TemplateFiles::LoadDirectory(const std::filesystem::path& dir, AssetLibrary& library) {
    return LoadFiles(JsonFilesIn(dir), library);
}

ContentErrors TemplateFiles::LoadFiles(const std::vector<std::filesystem::path>& files, AssetLibrary& library) {
    ContentErrors errors;
    TemplateLoader(library, errors).Load(files);
    return errors;
}

} // namespace engine

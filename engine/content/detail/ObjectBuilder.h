// Builds detached object trees from the object format shared by scene and template files (name, tag, layer,
// active, transform, components with fields, children, template instances with overrides), then resolves the
// references the files wrote. Nothing here touches a world: the caller adds the finished roots.
#pragma once

#include "engine/content/ContentError.h"
#include "engine/content/detail/Json.h"
#include "engine/content/detail/ValueReader.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::detail {

class ObjectBuilder;

// Where the templates that a file instances come from.
class TemplateSource {
public:
    enum class Status { Found, Unknown, Cycle };
    virtual ~TemplateSource() = default;
    // The finished prototype of `name` to copy, building it first if needed; `depth` is the nesting of the
    // object that instances it, which a template built now starts from.
    virtual const SceneObject* Prototype(const std::string& name, Status& status, int depth) = 0;
    // After `copy` was made from the prototype of `name`: hands over references still pending in the prototype.
    virtual void Copied(const std::string& /*name*/, const SceneObject& /*prototype*/, SceneObject& /*copy*/,
                        ObjectBuilder& /*into*/) {}
    // The prototype root that "template:name" refers to, or nullptr.
    virtual SceneObject* Root(const std::string& name) = 0;
};

class ObjectBuilder {
public:
    // `baseDepth`: the nesting this file's objects start at (a template built for an instance elsewhere).
    ObjectBuilder(std::string file, const AssetLibrary& assets, TemplateSource& templates, ContentErrors& errors,
                  int baseDepth = 0);

    // Objects nested deeper than this are an error. It holds across files: the objects a template instance
    // brings count where the instance is, and a template built for an instance starts one level below it,
    // so a chain of templates instancing each other is bounded too.
    static constexpr int kMaxDepth = 100;

    // One object and its subtree; null only when `json` is not an object or nests too deep (reported).
    // `fileName`: the name of a root that gives none (a template's root is named by its file); without one
    // an unnamed object is named by the template it instances, or "Object".
    std::unique_ptr<SceneObject> Build(const Json& json, const std::string& parentPath = {}, const std::string& fileName = {});

    // Resolves "@path" references against `roots`, the file's root objects, and "template:" ones through the
    // template source unless `keepTemplateReferences` (then they stay in Pending() for a later pass).
    void Resolve(const std::vector<SceneObject*>& roots, bool keepTemplateReferences = false);
    // Resolves the pending "template:" references.
    void ResolveTemplateReferences();

    std::vector<PendingReference>& Pending() { return pending_; }
    ContentErrors& Errors() { return errors_; }
    const std::string& File() const { return file_; }

private:
    void Apply(SceneObject& o, const Json& json, const std::string& path, bool isOverride);
    void ApplyTransform(SceneObject& o, const Json& json);
    void ApplyComponents(SceneObject& o, const Json& json);
    void ApplyOverrides(SceneObject& o, const Json& json, const std::string& path);
    bool ResolveOne(PendingReference& p, const std::vector<SceneObject*>& roots);
    void Error(ContentErrorKind kind, const std::string& path, const std::string& field, std::string message);

    std::string file_;
    TemplateSource& templates_;
    ContentErrors& errors_;
    ValueReader values_;
    std::vector<PendingReference> pending_;
    int depth_ = 0;  // objects being built around the current one, from the base depth
};

// The one object at `path` ("A/B/C") whose first step is among `first`; null with `problem` set (and
// `ambiguous` when a step matched more than one object).
SceneObject* FindUnique(const std::vector<SceneObject*>& first, std::string_view path, std::string& problem, bool& ambiguous);

// Levels of objects in the tree under `root`, itself included.
int TreeHeight(const SceneObject& root);

// Pairs each component of `prototype`'s tree with its counterpart in `copy`, made by World::CloneDetached.
void MatchCopy(const SceneObject& prototype, SceneObject& copy, std::vector<std::pair<const Component*, Component*>>& out);

} // namespace engine::detail

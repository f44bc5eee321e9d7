/*
 * Turns object JSON into detached trees in two phases, first structure and then references. Build
 * creates an object or clones a template, and Apply and its helpers set what the JSON names,
 * calling Build again for children. Reference values met on the way gather in pending_, since
 * their targets may not exist yet; the caller runs Resolve once the trees are complete. Faults go
 * to the shared error list and the work goes on, so one run can report many. depth_ and the object
 * path in values_ follow the object being worked on and must be put back after nested steps.
 */
#include "engine/content/detail/ObjectBuilder.h"

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"

#include <algorithm>
#include <map>

namespace engine::detail {

namespace {

const std::vector<std::string> kObjectKeys = {"name", "template", "tag", "layer", "active", "transform",
                                              "components", "children", "overrides"};
// An override changes an object that already exists, so it has no "template" and no "overrides" of
// its own.
const std::vector<std::string> kOverrideKeys = {"name", "tag", "layer", "active", "transform", "components", "children"};
const std::vector<std::string> kTransformKeys = {"position", "rotation", "scale"};

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::string Join(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

std::vector<SceneObject*> ChildrenOf(const SceneObject& o) {
    std::vector<SceneObject*> out;
    for (const auto& c : o.Children()) out.push_back(c.get());
    return out;
}

std::vector<std::string> FieldNames(const TypeInfoBase& type) {
    std::vector<std::string> names;
    for (const auto& f : type.Fields()) names.push_back(f.name);
    return names;
}

} // namespace

// Walks a path one name at a time, beginning among `first` itself and then among the children of
// each match. For "Guy/Arm" it looks for "Guy" in `first`, then for "Arm" under it. On failure it
// returns null and fills `problem`; `ambiguous` tells a name found more than once from one not
// found. An empty step, as in "Guy/", is looked up like any other name.
SceneObject* FindUnique(const std::vector<SceneObject*>& first, std::string_view path, std::string& problem, bool& ambiguous) {
    ambiguous = false;
    std::vector<SceneObject*> candidates = first;
    SceneObject* found = nullptr;
    std::string walked;
    while (true) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        SceneObject* match = nullptr;
        int count = 0;
        for (SceneObject* c : candidates)
            if (c->name() == step) { if (!match) match = c; ++count; }
        std::string where = walked.empty() ? std::string("at the top") : "under \"" + walked + "\"";
        if (count == 0) {
            problem = "there is no object \"" + std::string(step) + "\" " + where;
            return nullptr;
        }
        if (count > 1) {
            ambiguous = true;
            problem = std::to_string(count) + " objects are named \"" + std::string(step) + "\" " + where + "; rename all but one";
            return nullptr;
        }
        found = match;
        walked = Join(walked, std::string(step));
        if (slash == std::string_view::npos) return found;
        path = path.substr(slash + 1);
        candidates = ChildrenOf(*found);
    }
}

// Pairs the prototype's components with their counterparts by position, appending to `out`. Call
// it before anything is added to the copy. Where component counts differ, that object gives no
// pairs, yet its children are still compared.
void MatchCopy(const SceneObject& prototype, SceneObject& copy, std::vector<std::pair<const Component*, Component*>>& out) {
    // CloneDetached keeps the order of components and children; anything it skipped breaks the pairing, so
    // the pairing stops there rather than guessing.
    const auto& pc = prototype.Components();
    const auto& cc = copy.Components();
    if (pc.size() == cc.size())
        for (size_t i = 0; i < pc.size(); ++i) out.emplace_back(pc[i].get(), cc[i].get());
    if (prototype.ChildCount() != copy.ChildCount()) return;
    for (int i = 0; i < prototype.ChildCount(); ++i) MatchCopy(prototype.Child(i), copy.Child(i), out);
}

int TreeHeight(const SceneObject& root) {
    int below = 0;
    for (const auto& c : root.Children()) below = std::max(below, TreeHeight(*c));
    return below + 1;
}

// baseDepth is the number of levels already in use above the first object, so that a template
// built in the middle of another build counts from there.
ObjectBuilder::ObjectBuilder(std::string file, const AssetLibrary& assets, TemplateSource& templates, ContentErrors& errors,
                             int baseDepth)
    : file_(file), templates_(templates), errors_(errors), values_(errors, assets, std::move(file)),
      depth_(baseDepth) {}

void ObjectBuilder::Error(ContentErrorKind kind, const std::string& path, const std::string& field, std::string message) {
    errors_.Add({kind, file_, path, field, std::move(message)});
}

// Gives null only when the value is no object or lies too deep. Other faults are recorded and the
// object is still returned, so its remaining keys and children get checked too.
std::unique_ptr<SceneObject> ObjectBuilder::Build(const Json& json, const std::string& parentPath, const std::string& fileName) {
    if (!json.is_object()) {
        Error(ContentErrorKind::WrongKind, parentPath, "", "expects an object {\"name\": ..., ...}, found " + JsonKindName(json));
        return nullptr;
    }
    // Building, copying and destroying a tree all recurse, so a runaway nesting would overflow the stack.
    const std::string tooDeep = "objects nest more than " + std::to_string(kMaxDepth) +
                                " levels deep, counting the templates they instance; flatten the hierarchy";
    if (depth_ >= kMaxDepth) {
        Error(ContentErrorKind::InvalidValue, parentPath, "children", tooDeep);
        return nullptr;
    }
    // The name is settled in steps: a valid "name" wins, then the file's name, then the name of
    // the prototype's root. "Object" remains only when none of these exists and no template was
    // named.
    std::string name = fileName.empty() ? std::string("Object") : fileName;
    bool named = !fileName.empty();
    if (auto n = json.find("name"); n != json.end()) {
        // '/' separates the steps of a path and ':' marks a prefix such as "template:", so neither
        // may stand in a name. A refused name leaves the fallback in use.
        if (n->is_string() && !n->get_ref<const std::string&>().empty() &&
            n->get_ref<const std::string&>().find_first_of("/:") == std::string::npos) {
            name = n->get<std::string>();
            named = true;
        } else {
            Error(ContentErrorKind::InvalidValue, Join(parentPath, "?"), "name",
                  "expects a non-empty name without '/' or ':', found " + (n->is_string() ? "\"" + n->get<std::string>() + "\"" : JsonKindName(*n)));
        }
    }
    std::unique_ptr<SceneObject> object;
    std::string templateName;
    if (auto t = json.find("template"); t != json.end()) {
        if (!t->is_string()) {
            Error(ContentErrorKind::WrongKind, Join(parentPath, name), "template", "expects a template's name, found " + JsonKindName(*t));
        } else {
            templateName = t->get<std::string>();
            if (!named) name = templateName;
            TemplateSource::Status status;
            const SceneObject* prototype = templates_.Prototype(templateName, status, depth_);
            // depth_ levels lie above this object and the clone adds its full height. With 2 above
            // and a prototype of height 3 the tree reaches 5 levels, which must not exceed
            // kMaxDepth. The test has to come before the clone is made.
            if (prototype && depth_ + TreeHeight(*prototype) > kMaxDepth) {
                Error(ContentErrorKind::InvalidValue, Join(parentPath, name), "template", tooDeep);
            } else if (prototype) {
                object = World::CloneDetached(*prototype);
                // Must come before Apply: prototype and copy are matched by position, and
                // components or children added from the JSON would upset that.
                templates_.Copied(templateName, *prototype, *object, *this);
                if (!named) name = object->name();
            } else if (status == TemplateSource::Status::Cycle) {
                Error(ContentErrorKind::TemplateCycle, Join(parentPath, name), "template",
                      "template \"" + templateName + "\" contains itself; remove the instance that closes the loop");
            } else {
                Error(ContentErrorKind::UnknownTemplate, Join(parentPath, name), "template",
                      "there is no template \"" + templateName + "\" in templates/");
            }
        }
    }
    // After a failed template an empty object stands in, so the rest of the entry is still
    // checked.
    if (!object) object = SceneObject::CreateDetached(name);
    object->SetName(name);
    std::string path = Join(parentPath, name);
    ++depth_;
    Apply(*object, json, path, false);
    // Overrides come last, so their paths also see the children this entry has just added.
    if (auto o = json.find("overrides"); o != json.end()) {
        if (templateName.empty()) Error(ContentErrorKind::InvalidValue, path, "overrides", "only a template instance has overrides");
        else ApplyOverrides(*object, *o, path);
    }
    --depth_;
    return object;
}

// Sets only what the JSON names, so a clone keeps its template's values for the rest. For a new
// object "name", "template" and "overrides" pass the key check but have no branch here, because
// Build deals with them.
void ObjectBuilder::Apply(SceneObject& o, const Json& json, const std::string& path, bool isOverride) {
    const auto& keys = isOverride ? kOverrideKeys : kObjectKeys;
    values_.SetObjectPath(path);
    for (const auto& [key, value] : json.items()) {
        if (!Contains(keys, key)) {
            Error(ContentErrorKind::UnknownField, path, key,
                  std::string(isOverride ? "an override" : "an object") + " has no key \"" + key + "\"; its keys are " + QuotedList(keys));
            continue;
        }
        if (key == "name" && isOverride) {
            if (value.is_string() && !value.get_ref<const std::string&>().empty() &&
                value.get_ref<const std::string&>().find_first_of("/:") == std::string::npos)
                o.SetName(value.get<std::string>());
            else Error(ContentErrorKind::InvalidValue, path, key, "expects a non-empty name without '/' or ':'");
        } else if (key == "tag") {
            if (!value.is_string()) Error(ContentErrorKind::WrongKind, path, key, "expects a tag's name, found " + JsonKindName(value));
            else if (!Layers::IsKnownTag(value.get_ref<const std::string&>()))
                Error(ContentErrorKind::UnknownTag, path, key,
                      "there is no tag \"" + value.get<std::string>() + "\"; add it to \"tags\" in project.json");
            else o.SetTag(value.get<std::string>());
        } else if (key == "layer") {
            // get_ref throws on a value of another kind, so a non-string gets -1 here and its own
            // error below.
            int layer = value.is_string() ? Layers::NameToLayer(value.get_ref<const std::string&>()) : -1;
            if (!value.is_string()) Error(ContentErrorKind::WrongKind, path, key, "expects a layer's name, found " + JsonKindName(value));
            else if (layer < 0)
                Error(ContentErrorKind::UnknownLayer, path, key,
                      "there is no layer \"" + value.get<std::string>() + "\"; add it to \"layers\" in project.json");
            else o.SetLayer(layer);
        } else if (key == "active") {
            if (!value.is_boolean()) Error(ContentErrorKind::WrongKind, path, key, "expects true or false, found " + JsonKindName(value));
            else o.SetActive(value.get<bool>());
        } else if (key == "transform") {
            ApplyTransform(o, value);
        } else if (key == "components") {
            ApplyComponents(o, value);
            values_.SetObjectPath(path);
        } else if (key == "children") {
            if (!value.is_array()) {
                Error(ContentErrorKind::WrongKind, path, key, "expects a list of objects [...], found " + JsonKindName(value));
                continue;
            }
            for (const auto& child : value)
                if (auto built = Build(child, path)) o.AddDetachedChild(std::move(built));
            // Building the children set the path to theirs. Keys come in alphabetical order, so
            // "transform" is read after "children"; without this line a bad position could be
            // reported under a child's path.
            values_.SetObjectPath(path);
        }
    }
}

void ObjectBuilder::ApplyTransform(SceneObject& o, const Json& json) {
    const std::string& path = values_.ObjectPath();
    if (!json.is_object()) {
        Error(ContentErrorKind::WrongKind, path, "transform", "expects {\"position\": [x, y, z], \"rotation\": [x, y, z], \"scale\": [x, y, z]}");
        return;
    }
    Transform& t = o.transform();
    for (const auto& [key, value] : json.items()) {
        std::string label = "transform." + key;
        Vec3 v{0};
        if (!Contains(kTransformKeys, key)) {
            Error(ContentErrorKind::UnknownField, path, label, "a transform has no key \"" + key + "\"; its keys are " + QuotedList(kTransformKeys));
        } else if (key == "scale" && value.is_number()) {
            // "scale": 2 stands for the same factor on all three axes, (2, 2, 2). The value is
            // known to be a number, so JsonToFloat can fail only on its size.
            float uniform = 1;
            if (JsonToFloat(value, uniform)) t.SetLocalScale(Vec3(uniform));
            else Error(ContentErrorKind::InvalidValue, path, label, "is too large");
        } else if (values_.ReadValue(value, ValueTypeOf<Vec3>(), &v, label)) {
            // Contains has ruled out other keys, so the last branch is "scale" in its three-number
            // form. A value that failed to read leaves the transform as it was.
            if (key == "position") t.SetLocalPosition(v);
            else if (key == "rotation") t.SetLocalRotation(Euler(v));
            else t.SetLocalScale(v);
        }
    }
}

void ObjectBuilder::ApplyComponents(SceneObject& o, const Json& json) {
    const std::string path = values_.ObjectPath();
    if (!json.is_array()) {
        Error(ContentErrorKind::WrongKind, path, "components", "expects a list of components [{\"type\": ...}], found " + JsonKindName(json));
        return;
    }
    // An entry overrides the next component of its type that the object already had (from its template);
    // entries beyond those add components.
    std::vector<Component*> existing;
    // Taken before the loop adds anything, so a component added by one entry is not mistaken by a
    // later entry for one to override.
    for (const auto& c : o.Components()) existing.push_back(c.get());
    std::map<const TypeInfoBase*, size_t> used;
    for (size_t i = 0; i < json.size(); ++i) {
        const Json& entry = json[i];
        std::string entryLabel = "components[" + std::to_string(i) + "]";
        auto typeKey = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || typeKey == entry.end() || !typeKey->is_string()) {
            Error(ContentErrorKind::WrongKind, path, entryLabel, "expects a component {\"type\": \"Name\", ...}");
            continue;
        }
        const std::string& typeName = typeKey->get_ref<const std::string&>();
        const TypeInfoBase* type = TypeRegistry::Find(typeName);
        if (!type) {
            Error(ContentErrorKind::UnknownType, path, entryLabel,
                  "there is no component type \"" + typeName + "\"; is it registered with TOPPLE_REGISTER_COMPONENT?");
            continue;
        }
        Component* component = nullptr;
        // Counts the existing components of this type that entries have claimed. With two of a
        // type from the template and three entries, skip is 0, then 1, and each finds its
        // component; at 2 none is left, so the third entry creates one.
        size_t& skip = used[type];
        size_t seen = 0;
        for (Component* c : existing)
            if (&c->Type() == type && seen++ == skip) { component = c; break; }
        if (component) ++skip;
        else if (auto made = type->Create()) component = o.AddDetachedComponent(std::move(made));
        else {
            Error(ContentErrorKind::InvalidValue, path, entryLabel, typeName + " is abstract and cannot be added");
            continue;
        }
        for (const auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            std::string label = typeName + "." + key;
            if (key == "enabled") {
                if (value.is_boolean()) component->SetEnabled(value.get<bool>());
                else Error(ContentErrorKind::WrongKind, path, label, "expects true or false, found " + JsonKindName(value));
                continue;
            }
            const FieldInfo* field = type->FindField(key);
            if (!field) {
                Error(ContentErrorKind::UnknownField, path, label,
                      typeName + " has no field \"" + key + "\"; its fields are " + QuotedList(FieldNames(*type)));
                continue;
            }
            // A reference cannot be filled yet, since its target may come later in the file;
            // pending_ is passed along to hold it.
            values_.ReadField(value, *component, *field, label, pending_);
        }
    }
}

// Applies each entry to a descendant of the instance. Paths start at its children, so for an
// instance "Guy" the key is "Arm/Hand", not "Guy/Arm/Hand". An entry whose target or body is wrong
// is skipped and the others still apply.
void ObjectBuilder::ApplyOverrides(SceneObject& o, const Json& json, const std::string& path) {
    if (!json.is_object()) {
        Error(ContentErrorKind::WrongKind, path, "overrides", "expects {\"Child/Path\": {...}}, found " + JsonKindName(json));
        return;
    }
    // Every path is found before any override applies, so a renaming override does not hide a later path.
    std::vector<std::pair<SceneObject*, const Json*>> targets;
    std::vector<std::string> paths;
    for (const auto& [childPath, body] : json.items()) {
        std::string problem;
        bool ambiguous = false;
        SceneObject* target = FindUnique(ChildrenOf(o), childPath, problem, ambiguous);
        if (!target) {
            Error(ambiguous ? ContentErrorKind::AmbiguousReference : ContentErrorKind::UnknownReference, path,
                  "overrides." + childPath, problem);
            continue;
        }
        if (!body.is_object()) {
            Error(ContentErrorKind::WrongKind, path, "overrides." + childPath, "expects an override {...}, found " + JsonKindName(body));
            continue;
        }
        targets.emplace_back(target, &body);
        paths.push_back(Join(path, childPath));
    }
    // Children added to a target deep inside the instance nest below the target, not below the instance.
    for (size_t i = 0; i < targets.size(); ++i) {
        // Counts the slashes after the instance's own path. For "Guy" and "Arm/Hand" the full path
        // is "Guy/Arm/Hand" and two follow, so a child added to Hand is checked two levels deeper.
        // Slashes within the instance's path are left out, since depth_ already covers them.
        const int steps = int(std::count(paths[i].begin() + long(path.size()), paths[i].end(), '/'));
        depth_ += steps;
        Apply(*targets[i].first, *targets[i].second, paths[i], true);
        depth_ -= steps;
    }
}

// Finds the target of one pending reference and stores it in the owner's field. Each failure
// returns before setRef, so the field keeps what it had; Resolve and ResolveTemplateReferences
// ignore the result and rely on the error list.
bool ObjectBuilder::ResolveOne(PendingReference& p, const std::vector<SceneObject*>& roots) {
    auto fail = [&](ContentErrorKind kind, std::string message) {
        Error(kind, p.objectPath, p.label, std::move(message));
        return false;
    };
    SceneObject* object = nullptr;
    // A template reference names a prototype root and ignores `roots`; any other path starts among
    // them.
    if (p.ref.isTemplate) {
        object = templates_.Root(p.ref.path);
        if (!object) return fail(ContentErrorKind::UnknownTemplate, "\"" + p.text + "\": there is no template \"" + p.ref.path + "\"");
    } else {
        std::string problem;
        bool ambiguous = false;
        object = FindUnique(roots, p.ref.path, problem, ambiguous);
        if (!object)
            return fail(ambiguous ? ContentErrorKind::AmbiguousReference : ContentErrorKind::UnknownReference,
                        "\"" + p.text + "\": " + problem);
    }
    auto [slotType, address] = p.slot.Locate(*p.owner);
    Object* target = object;
    if (slotType->kind == ValueKind::ComponentRef) {
        Component* component = nullptr;
        const TypeInfoBase* wanted = p.ref.typeName.empty() ? nullptr : TypeRegistry::Find(p.ref.typeName);
        // When `wanted` is set, the first component of exactly that type is taken, otherwise the
        // first one the field accepts.
        for (const auto& c : object->Components())
            if (wanted ? &c->Type() == wanted : slotType->accepts(c.get())) { component = c.get(); break; }
        const TypeInfoBase* fieldType = slotType->targetType ? slotType->targetType() : nullptr;
        std::string fieldTypeName = fieldType ? fieldType->Name() : "component";
        if (!component)
            return fail(ContentErrorKind::UnknownReference,
                        "\"" + p.text + "\": \"" + p.ref.path + "\" has no " + (wanted ? wanted->Name() : fieldTypeName));
        // Can fail only for a named type, since the search without one has already asked accepts.
        if (!slotType->accepts(component))
            return fail(ContentErrorKind::WrongKind, "\"" + p.text + "\": the field takes a " + fieldTypeName + "; " +
                                                         component->Type().Name() + " is not one");
        if (p.isCall) {
            const MethodInfo* method = component->Type().FindMethod(p.method);
            if (!method) {
                std::vector<std::string> names;
                for (const auto& m : component->Type().Methods()) names.push_back(m.name);
                return fail(ContentErrorKind::UnknownMethod, component->Type().Name() + " has no method \"" + p.method +
                                                                 "\"; its methods are " + QuotedList(names));
            }
            if (p.hasArgument && !method->takesInt)
                return fail(ContentErrorKind::WrongKind, component->Type().Name() + "." + p.method + " takes no argument; drop \"arg\"");
        }
        target = component;
    }
    slotType->setRef(address, target);
    return true;
}

// Call it when all trees in `roots` are complete, or paths to later objects would fail. pending_
// ends up holding just the template references kept back, if that was asked for; entries that
// failed are dropped too, so a second call does not report them again.
void ObjectBuilder::Resolve(const std::vector<SceneObject*>& roots, bool keepTemplateReferences) {
    std::vector<PendingReference> kept;
    for (auto& p : pending_) {
        if (p.ref.isTemplate && keepTemplateReferences) kept.push_back(std::move(p));
        else ResolveOne(p, roots);
    }
    pending_ = std::move(kept);
}

// For a list that holds only "template:" references: no roots are passed, so any other path would
// find nothing. The prototypes they name must have been built by then.
void ObjectBuilder::ResolveTemplateReferences() {
    for (auto& p : pending_) ResolveOne(p, {});
    pending_.clear();
}

} // namespace engine::detail

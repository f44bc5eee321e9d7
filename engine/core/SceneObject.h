// Scene objects: a name, a tag, a layer, an active flag, a Transform, components and ordered children.
// Objects own their children and components. Live objects belong to a World and receive hooks; detached ones
// (template prototypes, scenes being loaded) hold data only until a world takes them.
//   SceneObject& guy = world.CreateObject("Guy");
//   auto* body = guy.AddComponent<RigidBody>();
//   for (auto* g : root.GetComponentsInTree<GuyBehavior>()) g->Die();
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class World;
class TypeInfoBase;

namespace detail {
// Counts the layer changes of all objects, so a pass that filters by layer (physics) can tell at one look that
// no object anywhere changed its layer since it last checked them.
inline uint64_t layersVersion = 0;
}

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    // A data-only object (no world); a world makes it live with `World::AddRoot` or `Instantiate`.
    static std::unique_ptr<SceneObject> CreateDetached(std::string name);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool HasTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    void SetLayerRecursive(int layer);

    bool ownActive() const { return ownActive_; }
    bool activeInTree() const { return activeInTree_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World* world() const { return world_; }
    bool IsLive() const { return world_ != nullptr; }

    // ---- hierarchy ----
    SceneObject* Parent() const { return parent_; }
    // Its children (and a world's roots); the list's room comes from the lists of freed blocks.
    using ObjectList = std::vector<std::unique_ptr<SceneObject>, detail::SpareAllocator<std::unique_ptr<SceneObject>>>;
    const ObjectList& Children() const { return children_; }
    int ChildCount() const { return int(children_.size()); }
    SceneObject& Child(int i) const { return *children_[size_t(i)]; }
    // Moves this object under `parent` (nullptr: to the scene root), keeping the world or the local placement.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    SceneObject& Root();
    bool IsDescendantOf(const SceneObject& ancestor) const;
    // A child by path: "Platform 2/Attraction".
    SceneObject* FindChild(std::string_view path) const;
    // Path from the scene root, for messages: "Level/Platform 2/Attraction".
    std::string Path() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // A detached child (used by loaders); on a live object use World::CreateObject(name, parent).
    SceneObject& AddDetachedChild(std::unique_ptr<SceneObject> child);
    // Attaches a component built elsewhere (loaders, copies); on a live object its hooks run as for AddComponent.
    Component* AddDetachedComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }
    // Room for this many components and children before they are added (a copy knows its sizes up front).
    void Reserve(size_t components, size_t children) {
        components_.reserve(components);
        children_.reserve(children);
    }

    // ---- components ----
    template <class T> T* AddComponent();
    Component* AddComponent(const TypeInfoBase& type);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // This object and its descendants in hierarchy order; inactive objects only on request.
    template <class T> T* GetComponentInTree(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInTree(bool includeInactive = false) const;
    template <class T> void GetComponentsInTree(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInAncestors() const;
    // Its components; the list's room comes from the lists of freed blocks, as the object's own memory does.
    using ComponentList = std::vector<std::unique_ptr<Component>, detail::SpareAllocator<std::unique_ptr<Component>>>;
    const ComponentList& Components() const { return components_; }

    // Survives scene loads (only for root objects; a child follows its root).
    bool keptAcrossLoads = false;

private:
    friend class World;
    friend class Component;
    friend class Transform;
    Component* Attach(std::unique_ptr<Component> c);
    template <class F> void Walk(bool includeInactive, F&& f) const;

    // What the per-frame passes read of every object (its parent and flags, then its transform's stamps and
    // local values) comes first, so a walk up a chain of objects touches a line or two of each, not four.
    SceneObject* parent_ = nullptr;
    World* world_ = nullptr;
    int layer_ = 0;
    bool ownActive_ = true;
    bool activeInTree_ = false;  // true only when live and all ancestors active
    bool pendingDestroy_ = false;
    bool destroying_ = false;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    ObjectList children_;
    ComponentList components_;
};

} // namespace engine

namespace engine {

} // namespace engine

#include "engine/core/Component.h"
#include "engine/core/KindTable.h"
#include "engine/core/detail/Prefetch.h"

namespace engine {

template <class F>
void SceneObject::Walk(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInTree_ && world_) return;
    if (!includeInactive && !world_ && !ownActive_) return;
    // A tree's objects lie on lines of their own (a dying guy's, whose materials change): the children's flags
    // and lists are asked for before this object's own work, so their misses overlap it and each other.
    for (const auto& c : children_) {
        detail::PrefetchRange<1>(&c->activeInTree_);
        detail::PrefetchRange<sizeof(ObjectList) + sizeof(ComponentList)>(&c->children_);
    }
    f(*this);
    for (const auto& c : children_) c->Walk(includeInactive, f);
}

template <class T>
T* SceneObject::AddComponent() {
    return static_cast<T*>(Attach(std::make_unique<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void SceneObject::GetComponentsInTree(std::vector<T*>& out, bool includeInactive) const {
    Walk(includeInactive, [&](const SceneObject& o) {
        for (const auto& c : o.components_) detail::PrefetchRange<16>(c.get());  // all asked for before the first is read
        for (const auto& c : o.components_)
            if (!c->IsDestroyed())
                if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    });
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInTree(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInTree(out, includeInactive);
    return out;
}

template <class T>
T* SceneObject::GetComponentInTree(bool includeInactive) const {
    // Depth-first; stops at the first match.
    if (auto* t = (includeInactive || activeInTree_ || (!world_ && ownActive_)) ? GetComponent<T>() : nullptr) return t;
    if (!includeInactive && world_ && !activeInTree_) return nullptr;
    for (const auto& c : children_)
        if (auto* t = c->GetComponentInTree<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInAncestors() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

} // namespace engine

/*
 * Implements the nodes of the scene tree: ownership, moves between parents, activity, layers,
 * lookup by path and attached components. A parent owns its children through children_, a world
 * owns its roots, and parent_ points back without owning. An object in a world reports changes of
 * activity, parent and components to that world, while a detached one only updates its own fields.
 * SetParent brings most of this together: it checks the move, takes ownership out of the old list,
 * hands it to the new one, corrects the transform and then informs the world.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/detail/Prefetch.h"

#include <algorithm>

namespace engine {

SceneObject::SceneObject(std::string name) : transform_(*this), name_(std::move(name)) {}

namespace {
// An object's name, tag, children and components, which lie in a row.
constexpr size_t kTeardownTail = 2 * sizeof(std::string) + sizeof(SceneObject::ObjectList) + sizeof(SceneObject::ComponentList);
} // namespace

SceneObject::~SceneObject() {
    // A dead guy's objects and components lie on lines of their own, cold by the end of the frame: asked for
    // together, their misses overlap instead of each destructor waiting on its own in turn. A destructor reads
    // an object's head (its anchor) and its names and lists, and a component's head.
    for (const auto& child : children_) {
        detail::PrefetchRange<16>(child.get());
        detail::PrefetchRange<kTeardownTail>(&child->name_);
    }
    for (const auto& component : components_) detail::PrefetchRange<16>(component.get());
    // Children and components go first, while this object is still whole.
    children_.clear();
    components_.clear();
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
    return std::make_unique<SceneObject>(std::move(name));
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " on \"" + name_ + "\" is outside 0-31; layer left unchanged");
        return;
    }
    // Setting the layer the object already has leaves the version alone.
    if (layer != layer_) ++detail::layersVersion;
    layer_ = layer;
}

void SceneObject::SetLayerRecursive(int layer) {
    SetLayer(layer);
    for (auto& c : children_) c->SetLayerRecursive(layer);
}

void SceneObject::SetActive(bool active) {
    if (ownActive_ == active) return;
    // The world is given the state from before the change, to compare with the new one.
    bool was = activeInTree_;
    ownActive_ = active;
    if (world_) world_->OnActiveChanged(*this, was);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Either case would make a subtree own itself. IsDescendantOf starts at the parent, so the
    // object itself needs its own test.
    if (parent && (parent == this || parent->IsDescendantOf(*this))) {
        Log::Error("Cannot parent \"" + name_ + "\" under its own descendant \"" + parent->name_ + "\"");
        return;
    }
    if (world_ && parent && parent->world_ != world_) {
        Log::Error("Cannot parent \"" + name_ + "\" under an object of another world or a template");
        return;
    }
    if (destroying_) {
        Log::Error("Cannot move \"" + name_ + "\": it is being destroyed");
        return;
    }
    // Read before the move, because the world values and the activity depend on the parent that is
    // about to change.
    Vec3 p = transform_.Position();
    Quat q = transform_.Rotation();
    Vec3 s = transform_.WorldScale();
    bool wasActive = activeInTree_;

    // Take ownership out of the old place.
    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        // The list holds the owning pointer, so it is moved out first; erasing it while still full
        // would delete this object.
        self = std::move(*it);
        siblings.erase(it);
    } else if (world_) {
        self = world_->Detach(*this);
    }
    if (!self) {
        Log::Error("\"" + name_ + "\" has no owner to move from; parent detached objects with AddDetachedChild");
        return;
    }
    parent_ = parent;
    if (parent) parent->children_.push_back(std::move(self));
    else world_->roots_.push_back(std::move(self));

    transform_.MarkDirty();  // its world values, and its subtree's, are computed again under the new parent
    if (worldPositionStays) {
        transform_.SetPositionAndRotation(p, q);
        // The local scale is the old world scale divided by the parent's, axis by axis: 6 under a
        // parent of 2 becomes 3. An axis where the parent's scale is 0 cannot be divided and takes
        // the world value. When worldPositionStays is false, the local values are kept and the
        // object follows its new parent.
        Vec3 ps = parent ? parent->transform_.WorldScale() : Vec3(1);
        transform_.SetLocalScale(Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z));
    }
    if (world_ && parent && parent->destroying_) {
        // Moved under an object on its way out: it goes with it.
        World::MarkDestroying(*this);
        // This path returns before the two notifications below.
        world_->DeactivateTree(*this);
        return;
    }
    if (world_) {
        world_->OnActiveChanged(*this, wasActive);
        world_->OnParentChanged(*this);
    }
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

// Walks down one name at a time, so "Body/Arm" looks for "Body" among the children and then "Arm"
// among its children. An empty path gives this object, and a trailing slash is ignored. The first
// live child with a matching name is taken and there is no backtracking: if two children are
// called "Body" and only the second has an "Arm", the result is null.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* o = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : o->children_)
            if (!c->IsDestroyed() && c->name_ == part) { next = c.get(); break; }
        if (!next) return nullptr;
        o = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(o);
}

std::string SceneObject::Path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

// A detached object without a parent has no list and gives 0, the same as a first sibling.
int SceneObject::SiblingIndex() const {
    const auto* list = parent_ ? &parent_->children_ : (world_ ? &world_->Roots() : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return int(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    // Comes before any index is read, so both positions refer to the list as it stands afterwards.
    if (world_) world_->CompactRoots();
    auto* list = parent_ ? &parent_->children_ : (world_ ? &world_->roots_ : nullptr);
    if (!list) return;
    int from = SiblingIndex();
    // With three siblings, 10 becomes 2 and -1 becomes 0. The list holds at least this object, so
    // the upper bound is not negative.
    index = std::clamp(index, 0, int(list->size()) - 1);
    auto owned = std::move((*list)[size_t(from)]);
    list->erase(list->begin() + from);
    // The index is the final position, counted after the removal: moving A to 2 in A, B, C leaves
    // B, C and then gives B, C, A.
    list->insert(list->begin() + index, std::move(owned));
}

SceneObject& SceneObject::AddDetachedChild(std::unique_ptr<SceneObject> child) {
    // Taken before the pointer is moved from; moving ownership does not change the object's
    // address.
    SceneObject& c = *child;
    if (world_) {
        world_->AddRoot(std::move(child), this);
        return c;
    }
    child->parent_ = this;
    child->transform_.MarkDirty();
    children_.push_back(std::move(child));
    return c;
}

Component* SceneObject::AddComponent(const TypeInfoBase& type) {
    auto c = type.Create();
    if (!c) {
        Log::Error("Component type " + type.Name() + " cannot be created (abstract)");
        return nullptr;
    }
    return Attach(std::move(c));
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set and the component stored before the world hears of it, so OnComponentAdded
    // receives one that is already in place.
    raw->object_ = this;
    components_.push_back(std::move(c));
    if (world_) {
        ++detail::listenersVersion;
        world_->OnComponentAdded(*raw);
    }
    return raw;
}

} // namespace engine

// A building block for a component that owns one list of elements of a kind, with add, remove and clear.
// Kinds derive from it, declare themselves as components and may replace each operation; the list comes
// from the kind's level data (describe it as a field) and starts empty otherwise.
//   class Waypoints : public GroupDirector<engine::Ref<engine::SceneObject>> { TOPPLE_COMPONENT(Waypoints) ... };
//   waypoints->Add(marker);   // present once, at the end
//   waypoints->CleanGroup();
#pragma once

#include "engine/core/Component.h"

#include <algorithm>
#include <vector>

namespace game {

template <class T>
class GroupDirector : public engine::Component {
public:
    std::vector<T> group;

    // Moves an element to the end: removes its first occurrence, then appends it.
    virtual void Add(T element) {
        RemoveFirst(element);
        group.push_back(std::move(element));
    }
    virtual void Remove(T element) { RemoveFirst(element); }
    virtual void CleanGroup() { group.clear(); }

private:
    // Add's own removal, so a kind that replaces Remove does not change what Add does.
    void RemoveFirst(const T& element) {
        auto it = std::find(group.begin(), group.end(), element);
        if (it != group.end()) group.erase(it);
    }
};

} // namespace game

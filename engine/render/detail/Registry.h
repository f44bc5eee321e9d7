// A world's list of live components of one kind (mesh renderers, cameras, lights), for the scene renderer's
// per-frame walk. Adding and removing are O(1): each component keeps its slot, and removal moves the last
// entry into the hole. Entries are handles, so a component destroyed without leaving reads as empty and is
// dropped on the next walk.
//   detail::RegistrySlot registrySlot;   // a public member of each registered component
//   registry.Add(*this);   // OnEnable          registry.Remove(*this);   // OnDisable
//   registry.ForEach([&](MeshRenderer& r) { ... });
#pragma once

#include "engine/core/Object.h"

#include <vector>

namespace engine::detail {

template <class T> class Registry;

// The slot a registered component holds in its registry; only the registry reads or writes it.
class RegistrySlot {
    template <class> friend class Registry;
    int index = -1;
};

template <class T>
class Registry {
public:
    void Add(T& item) {
        if (item.registrySlot.index >= 0 && item.registrySlot.index < int(items_.size()) && items_[size_t(item.registrySlot.index)].Get() == &item)
            return;
        item.registrySlot.index = int(items_.size());
        items_.emplace_back(&item);
    }

    void Remove(T& item) {
        const int slot = item.registrySlot.index;
        item.registrySlot.index = -1;
        if (slot < 0 || slot >= int(items_.size()) || items_[size_t(slot)].Get() != &item) return;
        Drop(size_t(slot));
    }

    // Visits live entries; `f` must not add or remove entries of this registry.
    template <class F>
    void ForEach(F&& f) {
        for (size_t i = 0; i < items_.size();) {
            if (T* item = items_[i].Get()) {
                f(*item);
                ++i;
            } else {
                Drop(i);
            }
        }
    }

    template <class P>
    T* FindFirst(P&& predicate) {
        T* found = nullptr;
        ForEach([&](T& item) {
            if (!found && predicate(item)) found = &item;
        });
        return found;
    }

    size_t Size() const { return items_.size(); }

private:
    void Drop(size_t slot) {
        if (slot + 1 != items_.size()) {
            items_[slot] = std::move(items_.back());
            if (T* moved = items_[slot].Get()) moved->registrySlot.index = int(slot);
        }
        items_.pop_back();
    }

    std::vector<Ref<T>> items_;
};

} // namespace engine::detail

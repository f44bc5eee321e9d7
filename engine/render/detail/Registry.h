// A world's list of live components of one kind (mesh renderers, cameras, lights), for the scene renderer's
// per-frame walk. Adding and removing are O(1): each component keeps its slot, and removal moves the last
// entry into the hole. Entries are plain pointers: a component is in the list only between its enable and
// disable hooks, and the world runs the disable hook of every live component before destroying it, so an
// entry never outlives its component. (Handles had cost the walk a trip to each entry's anchor, and every
// flipbook switch a retain and a release.)
//   detail::RegistrySlot registrySlot;   // a public member of each registered component
//   registry.Add(*this);   // OnEnable          registry.Remove(*this);   // OnDisable
//   registry.ForEach([&](MeshRenderer& r) { ... });
#pragma once

#include <cstddef>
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
        if (item.registrySlot.index >= 0 && item.registrySlot.index < int(items_.size()) && items_[size_t(item.registrySlot.index)] == &item)
            return;
        item.registrySlot.index = int(items_.size());
        items_.push_back(&item);
    }

    void Remove(T& item) {
        const int slot = item.registrySlot.index;
        item.registrySlot.index = -1;
        if (slot < 0 || slot >= int(items_.size()) || items_[size_t(slot)] != &item) return;
        if (size_t(slot) + 1 != items_.size()) {
            items_[size_t(slot)] = items_.back();
            items_[size_t(slot)]->registrySlot.index = slot;
        }
        items_.pop_back();
    }

    // Asks for the entry that removing `item` reads (a hint only).
    void FetchSlot(const T& item) const {
        const int slot = item.registrySlot.index;
        if (slot >= 0 && slot < int(items_.size())) __builtin_prefetch(&items_[size_t(slot)]);
    }

    // Visits every entry; `f` must not add or remove entries of this registry.
    template <class F>
    void ForEach(F&& f) {
        for (T* item : items_) f(*item);
    }

    template <class P>
    T* FindFirst(P&& predicate) {
        for (T* item : items_)
            if (predicate(*item)) return item;
        return nullptr;
    }

    // The entries in walk order, for walks that fetch ahead.
    const std::vector<T*>& Items() const { return items_; }
    size_t Size() const { return items_.size(); }

private:
    std::vector<T*> items_;
};

} // namespace engine::detail

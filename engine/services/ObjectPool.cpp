#include "engine/services/ObjectPool.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {

struct Entry {
    const SceneObject* key = nullptr;
    Ref<SceneObject> alive;                // empties when the template itself is destroyed
    std::vector<Ref<SceneObject>> live;    // handed out, in spawn order
    std::vector<Ref<SceneObject>> idle;    // recycled, oldest first
    size_t liveSwept = 0;                  // live's length after its last pass over destroyed copies
};

void DropGone(std::vector<Ref<SceneObject>>& list) {
    std::erase_if(list, [](const Ref<SceneObject>& r) { return !r; });
}

// Copies that never come back (stains that stay) pile up in the live list by the thousand: a pass over it at
// every spawn made each spawn cost the whole crowd's stains. It is swept once it has doubled since the last
// sweep instead; readers pass over the empty handles in between.
void DropGoneLive(Entry& e) {
    if (e.live.size() < 2 * e.liveSwept + 16) return;
    DropGone(e.live);
    e.liveSwept = e.live.size();
}

std::vector<Ref<SceneObject>>::iterator FindIn(std::vector<Ref<SceneObject>>& list, const SceneObject* o) {
    return std::find_if(list.begin(), list.end(), [o](const Ref<SceneObject>& r) { return r.Get() == o; });
}

} // namespace

struct ObjectPool::Impl {
    std::vector<Entry> entries;

    Entry* Find(const SceneObject* original) {
        for (Entry& e : entries)
            if (e.key == original && e.alive) return &e;
        return nullptr;
    }
    Entry& Get(const SceneObject* original) {
        if (Entry* e = Find(original)) return *e;
        // A template that died may have left its entry, and a new one may now sit at the same address.
        std::erase_if(entries, [](const Entry& e) { return !e.alive; });
        Entry e;
        e.key = original;
        e.alive = const_cast<SceneObject*>(original);
        entries.push_back(std::move(e));
        return entries.back();
    }
};

ObjectPool::ObjectPool(World& world) : impl_(std::make_unique<Impl>()), world_(world) {}
ObjectPool::~ObjectPool() = default;

ObjectPool& ObjectPool::Current() { return CurrentWorld().System<ObjectPool>(); }

SceneObject* ObjectPool::Spawn(const SceneObject* original, Vec3 position, Quat rotation, SceneObject* parent) {
    if (!original || original->IsDestroyed()) {
        Log::Error("ObjectPool::Spawn was given no template; pass a template object (nothing was spawned)");
        return nullptr;
    }
    Entry& e = impl_->Get(original);
    DropGone(e.idle);
    DropGoneLive(e);
    if (!e.idle.empty()) {
        Ref<SceneObject> ref = e.idle.front();
        e.idle.erase(e.idle.begin());
        SceneObject* o = ref.Get();
        if (o->Parent() != parent) o->SetParent(parent, true);
        o->transform().SetPositionAndRotation(position, rotation);
        e.live.push_back(std::move(ref));
        o->SetActive(true);  // placed first, so enable hooks see where it is
        return o;
    }
    SceneObject* o = world_.Instantiate(original, position, rotation, parent);
    if (!o) return nullptr;
    e.live.emplace_back(o);
    if (!o->ownActive()) o->SetActive(true);
    return o;
}

SceneObject* ObjectPool::Spawn(const std::shared_ptr<Template>& original, Vec3 position, Quat rotation,
                               SceneObject* parent) {
    return Spawn(original ? original->Root() : nullptr, position, rotation, parent);
}

bool ObjectPool::Recycle(SceneObject* object) {
    if (!object || object->IsDestroyed()) {
        Log::Error("ObjectPool::Recycle was given no object; pass a copy that Spawn handed out");
        return false;
    }
    for (Entry& e : impl_->entries) {
        if (auto it = FindIn(e.live, object); it != e.live.end()) {
            Ref<SceneObject> ref = std::move(*it);
            e.live.erase(it);
            e.idle.push_back(std::move(ref));
            object->SetActive(false);
            return true;
        }
        if (FindIn(e.idle, object) != e.idle.end()) {
            Log::Warning("ObjectPool::Recycle: \"" + object->Path() +
                         "\" is already back in the pool; recycle a copy once per spawn");
            return false;
        }
    }
    Log::Error("ObjectPool::Recycle: \"" + object->Path() +
               "\" was not spawned by the pool; destroy it with Destroy instead (nothing was changed)");
    return false;
}

void ObjectPool::Prewarm(const SceneObject* original, int count, SceneObject* parent) {
    if (!original || original->IsDestroyed()) {
        Log::Error("ObjectPool::Prewarm was given no template; pass a template object");
        return;
    }
    Entry& e = impl_->Get(original);
    for (int i = 0; i < count; ++i) {
        // Made inactive, so the copy gets its creation hooks at its first spawn, like any inactive object.
        auto copy = World::CloneDetached(*original);
        copy->SetActive(false);
        e.idle.emplace_back(&world_.AddRoot(std::move(copy), parent));
    }
}

std::vector<SceneObject*> ObjectPool::LiveCopies(const SceneObject* original) const {
    std::vector<SceneObject*> out;
    if (Entry* e = impl_->Find(original))
        for (const auto& r : e->live)
            if (SceneObject* o = r.Get()) out.push_back(o);
    return out;
}

std::vector<SceneObject*> ObjectPool::LiveCopies(const std::shared_ptr<Template>& original) const {
    return LiveCopies(original ? original->Root() : nullptr);
}

int ObjectPool::IdleCount(const SceneObject* original) const {
    Entry* e = impl_->Find(original);
    if (!e) return 0;
    return int(std::count_if(e->idle.begin(), e->idle.end(), [](const Ref<SceneObject>& r) { return bool(r); }));
}

bool ObjectPool::Owns(const SceneObject* object) const {
    if (!object) return false;
    for (Entry& e : impl_->entries)
        if (FindIn(e.live, object) != e.live.end() || FindIn(e.idle, object) != e.idle.end()) return true;
    return false;
}

void ObjectPool::BeforeSceneUnload() { impl_->entries.clear(); }

} // namespace engine

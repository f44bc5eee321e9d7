// The world: every live scene object, the loop that calls their hooks, time, delayed calls, routines,
// destruction, templates and the scene manager, and everything else of one run: layer names and tags, the
// systems (physics and its settings, input, services) and the game's per-world statics (WorldStatic.h).
// Game code reaches the world it runs in through the free functions below, `Time`, `Layers` and the
// statics: every call of a world that runs hooks makes that world current for its length, so two worlds
// in one process never see each other's state. Outside any such call, the world created, made current or
// run last is current; when it is destroyed, the newest world still alive (or none).
//
// One frame (`RunFrame(realDt)`), in order:
//   poll input; pending starts; zero or more fixed physics steps (each: OnPhysicsStep, routines waiting for the
//   step, the physics simulation, then trigger and contact events); pending starts; delayed calls that are due;
//   OnFrame; routines waiting for a frame or for seconds; animation systems (tweens); OnLateFrame; render;
//   end of frame (pending destructions, then a requested scene load).
//
//   engine::World world;                     // becomes current
//   auto& o = world.CreateObject("Player");  o.AddComponent<Mover>();
//   world.RunFrame(1 / 60.0f);
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class World;

namespace detail {
std::shared_ptr<void>& WorldStaticSlot(size_t slot);
std::shared_ptr<void>& WorldStaticSlot(World& world, size_t slot);
struct WorldState;  // the loop's bookkeeping, in World.cpp
size_t NewSystemSlot();  // each system type's place in a world's table of the systems already found
} // namespace detail

// An engine module plugged into the loop (physics, tweens, particles, rendering). Hooks are called at the
// points named; systems run in the order of `Order()` (lower first).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual int Order() const { return 0; }
    virtual void PhysicsSimulate(float /*fixedDt*/) {}
    virtual void PhysicsEvents() {}
    virtual void Animate(float /*dt*/, float /*realDt*/) {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    virtual void BeforeSceneUnload() {}
    // `moved` went under another parent (or to the roots), its activation hooks run; what a system keeps
    // per branch of the tree (a collider's body) is settled here.
    virtual void ObjectMoved(SceneObject& /*moved*/) {}
};

// Scene build list and loading. A scene is built by a loader function; content installs one for files, tests
// register scenes built in code. Loads happen at the end of the frame.
class SceneDirector {
public:
    using Builder = std::function<bool(World&)>;  // false: the scene failed to load (already reported)
    using Loader = std::function<bool(World&, const std::string& name)>;

    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& BuildList() const { return buildList_; }
    int SceneCount() const { return int(buildList_.size()); }
    int BuildIndexOf(const std::string& name) const;
    void RegisterScene(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }
    void SetLoader(Loader loader) { loader_ = std::move(loader); }
    bool HasScene(const std::string& name) const;

    // Requests; the last request of a frame wins. An unknown scene is one error line.
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);

    const std::string& ActiveSceneName() const { return active_; }
    int ActiveSceneBuildIndex() const { return BuildIndexOf(active_); }
    bool LoadPending() const { return !pending_.empty(); }
    int LoadCount() const { return loads_; }
    // Whether the last load's builder reported a failure; stays set until the next load or until acknowledged.
    bool LastLoadFailed() const { return lastLoadFailed_; }
    void AcknowledgeLoadFailure() { lastLoadFailed_ = false; }
    // Called after each completed load with the scene's name (one listener; empty to remove it).
    void SetOnSceneLoaded(std::function<void(const std::string&)> listener) { onSceneLoaded_ = std::move(listener); }

private:
    friend class World;
    std::vector<std::string> buildList_;
    std::map<std::string, Builder> builders_;
    Loader loader_;
    std::string active_;
    std::string pending_;
    int loads_ = 0;
    bool lastLoadFailed_ = false;
    std::function<void(const std::string&)> onSceneLoaded_;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose call is running, else the default (see above); never a destroyed world.
    static World* Current();
    void MakeCurrent();
    // Makes `world` current for the scope's life. Calls of the world that run hooks open one themselves;
    // code that runs game code of a world from outside (a loader, a tool) opens one around it.
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool opened_ = false;  // false inside a scope of the same world, which stays the current one
    };

    // ---- objects ----
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Makes a detached tree live as a root object (or under `parent`), running creation hooks if active.
    SceneObject& AddRoot(std::unique_ptr<SceneObject> root, SceneObject* parent = nullptr);
    // Copies an object tree (a template's prototype or a live object) with its described field values;
    // references inside the tree point into the copy. A null original is one error line and a null result.
    SceneObject* Instantiate(const SceneObject* original, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    // The copy without making it live: used by loaders and the pool.
    static std::unique_ptr<SceneObject> CloneDetached(const SceneObject& original);

    void Destroy(SceneObject* object, float delay = 0);
    void Destroy(Component* component);
    void DestroyNow(SceneObject* object);
    void DestroyNow(Component* component);
    void KeepAcrossLoads(SceneObject* object);

    const SceneObject::ObjectList& Roots() const {
        CompactRoots();
        return roots_;
    }
    SceneObject* Find(std::string_view path) const;  // "Level/Platform 2" from a root, active objects only
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindComponent(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindComponents(bool includeInactive = false) const;
    size_t ObjectCount() const { return objectCount_; }

    // ---- loop ----
    void RunFrame(float realDeltaTime);
    std::function<void()> pollInput;
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    LayerTable& layers() { return layers_; }
    const LayerTable& layers() const { return layers_; }
    SceneDirector& Scenes() { return scenes_; }
    AssetLibrary& Assets() { return assets_; }
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // ---- systems ----
    template <class T> T& System();        // created on first use
    template <class T> T* FindSystem() const;
    void AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system);

    // ---- used by components ----
    void ScheduleInvoke(Component& c, std::string_view method, float delay, float period, bool repeating);
    void CancelInvokes(Component& c, std::string_view method = {});
    bool IsInvoking(const Component& c, std::string_view method = {}) const;
    RoutineId StartRoutine(Component& c, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& c);
    void StopRoutines(const SceneObject& o);
    // Calls `f` for every live component that got its creation hook, in hierarchy order.
    void ForEachComponent(const std::function<void(Component&)>& f, bool includeInactive = true) const;

private:
    friend class SceneDirector;
    friend class SceneObject;
    friend class Component;
    friend void detail::ScheduleRunningRoutine(WaitKind kind, double seconds);
    // What components and objects tell the world, and the loop's own steps.
    void OnEnabledChanged(Component& c);
    void NoteRuns(const Component& c);  // its hook entries' `runs` (World.cpp)
    void OnActiveChanged(SceneObject& o, bool wasActive);
    void OnParentChanged(SceneObject& o);
    void OnComponentAdded(Component& c);
    void RunPendingStarts();
    void ScheduleRoutineWait(WaitKind kind, double seconds);
    double Now() const;
    void RunPhysicsStep();
    void RunInvokes();
    void RunRoutines(WaitKind kind);
    void RunHooks(int slot);
    void EndOfFrame();
    void ProcessSceneLoad();
    void MakeLive(SceneObject& o, SceneObject* parent);
    void ActivateTree(SceneObject& o);
    void DeactivateTree(SceneObject& o);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyTree(SceneObject& o);
    static void MarkDestroying(SceneObject& o);
    template <class T> class Snapshot;
    void RemoveComponentNow(Component& c);
    std::unique_ptr<SceneObject> Detach(SceneObject& o);
    // Roots destroyed in a batch of end-of-frame destructions stay in `roots_` until the batch ends or the
    // list is read, then leave it in one pass: each removal would otherwise scan and shift the whole list.
    void CompactRoots() const {
        if (!deadRoots_.empty()) CompactRootsNow();
    }
    void CompactRootsNow() const;

    friend std::shared_ptr<void>& detail::WorldStaticSlot(size_t slot);
    friend std::shared_ptr<void>& detail::WorldStaticSlot(World& world, size_t slot);
    static void FollowCurrent();  // after any change of the current world: the cached pointers follow

    std::unique_ptr<detail::WorldState> impl_;
    mutable SceneObject::ObjectList roots_;  // mutable: readers compact it (CompactRoots)
    // The roots destroyed in the batch so far, by address: compacting then reads the list alone, not each of a
    // crowd's live roots, cold by the end of a frame.
    mutable std::vector<const SceneObject*> deadRoots_;
    bool batchingRootRemovals_ = false;
    std::vector<std::shared_ptr<void>> statics_;  // WorldStatic copies by slot, after the objects in destruction
    std::map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    // The systems found so far by type, by the type's slot: components ask for theirs many times a frame (a
    // dying guy's body, its splat, its tween), and a map lookup compares type names.
    mutable std::vector<WorldSystem*> systemSlots_;
    WorldSystem* FindSystemSlow(std::type_index type, size_t slot) const;
    std::vector<WorldSystem*> orderedSystems_;
    TimeState time_;
    LayerTable layers_;
    SceneDirector scenes_;
    AssetLibrary assets_;
    size_t objectCount_ = 0;
    bool quitRequested_ = false;
};

template <class T>
T* World::FindSystem() const {
    static const size_t slot = detail::NewSystemSlot();
    if (slot < systemSlots_.size() && systemSlots_[slot]) return static_cast<T*>(systemSlots_[slot]);
    return static_cast<T*>(FindSystemSlow(std::type_index(typeid(T)), slot));
}

template <class T>
T& World::System() {
    if (T* s = FindSystem<T>()) return *s;
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
}

template <class T>
T* World::FindComponent(bool includeInactive) const {
    for (const auto& r : Roots())
        if (T* t = r->GetComponentInTree<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& r : Roots()) r->GetComponentsInTree<T>(out, includeInactive);
    return out;
}

// ---- the current world, for game code ----
World& CurrentWorld();
void Destroy(SceneObject* object, float delay = 0);
void Destroy(Component* component);
void DestroyNow(SceneObject* object);
SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
SceneObject* Instantiate(const SceneObject* original, SceneObject* parent = nullptr);

} // namespace engine

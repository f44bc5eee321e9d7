#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/WorldStatic.h"
#include "engine/core/detail/Prefetch.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

namespace {
// The current world: the innermost running call's, else the default. Scopes live on the call stack, so the
// list is always exact. When the default world goes, the newest world still alive takes its place: the
// list of live worlds holds no world once it is destroyed, whatever the order.
World* gDefault = nullptr;
std::vector<World*> gScopes;
std::vector<World*> gLive;
World* gCurrent = nullptr;  // follows the three above (World::FollowCurrent)

// The statics used outside any world. Never destroyed: they may be reached from other statics' destructors.
std::vector<std::shared_ptr<void>>& ProcessStatics() {
    static auto* statics = new std::vector<std::shared_ptr<void>>();
    return *statics;
}
constexpr int kSlotFrame = 0, kSlotLateFrame = 1, kSlotPhysics = 2;
constexpr uint32_t kSlotBits[3] = {kHookFrame, kHookLateFrame, kHookPhysicsStep};
// The shortest period of a repeating call: a zero period would repeat without end within one frame.
constexpr float kMinimumPeriod = 1e-4f;
// Rounds of destruction a scene unload runs while removal hooks keep creating objects.
constexpr int kUnloadPasses = 16;
} // namespace

// Components whose type overrides one hook, in the order they joined. Removal leaves a hole that is
// compacted at the end of the frame, so iterating by index stays valid while hooks add and remove.
// Each entry's `runs` says whether its hook is to run now (started, enabled, on an active object), kept as those
// change: the walk reads a byte per entry and passes over the others without reading their components or objects
// (a waiting crowd's hidden flipbooks, half of its thousands).
struct HookList {
    std::vector<Component*> items;
    std::vector<uint8_t> runs;
    size_t holes = 0;
    void Add(Component& c, int& slot) {
        slot = int(items.size());
        items.push_back(&c);
        runs.push_back(0);
    }
};

// Whether a component's dispatched hooks are to run: what its entries' `runs` hold.
static bool HookRuns(const Component& c) { return c.HasStarted() && c.enabled() && c.sceneObject().activeInTree(); }

struct InvokeRecord {
    Ref<Component> target;
    const MethodInfo* method;
    double due;
    float period;
    bool repeating;
    uint64_t seq;
    bool done = false;
};

struct RoutineRecord {
    RoutineId id;
    Routine::Handle handle;
    Ref<Component> owner;
    WaitKind wait = WaitKind::None;
    double wake = 0;
    uint64_t scheduledFrame = 0;
    uint64_t scheduledStep = 0;
    bool scheduledInStep = false;  // a wait begun in a physics step may end later in the same frame
    bool running = false;
    bool cancelled = false;
};

struct PendingDestroy {
    Ref<SceneObject> object;
    double due;
};

struct detail::WorldState {
    HookList hooks[3];
    std::vector<Ref<Component>> pendingStarts;
    std::vector<Ref<Component>> startBatch;  // the starts being run, kept to reuse its room; empty between runs
    std::vector<InvokeRecord> invokes;
    std::vector<size_t> dueInvokes;  // a heap of indices into invokes, kept to reuse its memory
    uint64_t invokeSeq = 0;
    std::vector<std::unique_ptr<RoutineRecord>> routines;  // in id order: ids grow and removal keeps order
    RoutineRecord* running = nullptr;
    RoutineId nextRoutineId = 1;
    uint64_t physicsSteps = 0;
    double accumulator = 0;
    std::vector<PendingDestroy> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    // The destructions being run, kept to reuse their room (handed away, the requests' lists grew anew every
    // frame); empty between runs.
    std::vector<PendingDestroy> destroyBatch;
    std::vector<Ref<Component>> destroyComponentBatch;
    std::vector<std::unique_ptr<SceneObject>> graveObjects;
    std::vector<std::unique_ptr<Component>> graveComponents;
    std::vector<Ref<Component>> componentStack;  // snapshots of the activation and destruction walks
    std::vector<Ref<SceneObject>> objectStack;
};

// ---- current world ------------------------------------------------------------------------------

World::World() : impl_(std::make_unique<detail::WorldState>()) {
    gLive.push_back(this);
    gDefault = this;
    FollowCurrent();
}

World::~World() {
    {
        Scope scope(*this);
        // Objects first, so components can still unregister from systems in their removal hooks.
        while (!roots_.empty()) DestroyNow(roots_.back().get());
        for (auto& r : impl_->routines)
            if (r->handle) r->handle.destroy();
        impl_->routines.clear();
        impl_->graveComponents.clear();
        impl_->graveObjects.clear();
        orderedSystems_.clear();
        systemSlots_.clear();
        systems_.clear();
        statics_.clear();
        // A prototype can hold its own template through a field (a template that spawns copies of itself): a
        // shared_ptr cycle that would outlive the world. The world owns its library, so the prototypes go now.
        assets_.ForEach([](Asset& asset) {
            if (auto* t = dynamic_cast<Template*>(&asset)) t->root.reset();
        });
    }
    std::erase(gLive, this);
    if (gDefault == this) gDefault = gLive.empty() ? nullptr : gLive.back();
    std::erase(gScopes, this);  // only if destroyed from inside one of its own calls
    FollowCurrent();
}

World* World::Current() { return gCurrent; }
void World::MakeCurrent() {
    gDefault = this;
    FollowCurrent();
}

void World::FollowCurrent() {
    gCurrent = gScopes.empty() ? gDefault : gScopes.back();
    detail::currentStatics = gCurrent ? &gCurrent->statics_ : &ProcessStatics();
}

// A scope of the world that is already the innermost one (a hook of its own enabling a component: a crowd's
// flipbooks switch frames thousands of times a frame) would change nothing, so it opens none.
World::Scope::Scope(World& world) {
    if (!gScopes.empty() && gScopes.back() == &world) return;
    gScopes.push_back(&world);
    opened_ = true;
    FollowCurrent();
}
World::Scope::~Scope() {
    if (!opened_) return;
    if (!gScopes.empty()) gScopes.pop_back();
    FollowCurrent();
}

size_t detail::NewWorldStaticSlot() {
    static size_t next = 0;
    return next++;
}

std::vector<std::shared_ptr<void>>* detail::currentStatics = nullptr;

std::shared_ptr<void>& detail::WorldStaticSlot(size_t slot) {
    if (World* w = World::Current()) return WorldStaticSlot(*w, slot);
    std::vector<std::shared_ptr<void>>& statics = ProcessStatics();
    if (statics.size() <= slot) statics.resize(slot + 1);
    return statics[slot];
}

std::shared_ptr<void>& detail::WorldStaticSlot(World& world, size_t slot) {
    if (world.statics_.size() <= slot) world.statics_.resize(slot + 1);
    return world.statics_[slot];
}

World& CurrentWorld() {
    World* w = World::Current();
    TOPPLE_REQUIRE(w, "the current world is asked for while no world exists; create a World first");
    return *w;
}
void Destroy(SceneObject* object, float delay) { if (World* w = World::Current()) w->Destroy(object, delay); }
void Destroy(Component* component) { if (World* w = World::Current()) w->Destroy(component); }
void DestroyNow(SceneObject* object) { if (World* w = World::Current()) w->DestroyNow(object); }

// The game time a caller sees: inside a physics step, the step's own time. Delays count from it.
double World::Now() const { return time_.inPhysicsStep ? time_.fixedTime : time_.time; }
SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation, SceneObject* parent) {
    World* w = World::Current();
    return w ? w->Instantiate(original, position, rotation, parent) : nullptr;
}
SceneObject* Instantiate(const SceneObject* original, SceneObject* parent) {
    World* w = World::Current();
    return w ? w->Instantiate(original, parent) : nullptr;
}

// ---- time ---------------------------------------------------------------------------------------

static TimeState& CurrentTime() {
    static TimeState fallback;
    World* w = World::Current();
    return w ? w->time() : fallback;
}
float Time::DeltaTime() { return CurrentTime().deltaTime; }
float Time::UnscaledDeltaTime() { return CurrentTime().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return CurrentTime().fixedDeltaTime; }
float Time::GameTime() { return float(GameTimeD()); }
double Time::GameTimeD() {
    const TimeState& t = CurrentTime();
    return t.inPhysicsStep ? t.fixedTime : t.time;
}
float Time::RealTime() { return float(CurrentTime().realTime); }
float Time::TimeSinceSceneLoad() { return float(CurrentTime().timeSinceSceneLoad); }
float Time::TimeScale() { return CurrentTime().timeScale; }
void Time::SetTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) {
        Log::Error("Time scale must be a finite number of at least 0; kept " + std::to_string(CurrentTime().timeScale));
        return;
    }
    CurrentTime().timeScale = scale;
}
uint64_t Time::FrameCount() { return CurrentTime().frameCount; }
TimeState& Time::State() { return CurrentTime(); }

// ---- objects ------------------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    return AddRoot(std::make_unique<SceneObject>(std::move(name)), parent);
}

void World::MakeLive(SceneObject& o, SceneObject* parent) {
    o.world_ = this;
    o.parent_ = parent;
    ++objectCount_;
    for (auto& c : o.components_) {
        for (int s = 0; s < 3; ++s) {
            if (c->Hooks() & kSlotBits[s]) impl_->hooks[s].Add(*c, c->hookSlots_[s]);
        }
    }
    for (auto& child : o.children_) MakeLive(*child, &o);
}

SceneObject& World::AddRoot(std::unique_ptr<SceneObject> root, SceneObject* parent) {
    Scope scope(*this);
    SceneObject& o = *root;
    if (parent && parent->world_ != this) parent = nullptr;
    if (parent && parent->destroying_) MarkDestroying(o);  // created under an object on its way out: goes with it
    if (parent) parent->children_.push_back(std::move(root));
    else roots_.push_back(std::move(root));
    MakeLive(o, parent);
    o.transform_.MarkDirty();
    bool parentActive = parent ? parent->activeInTree_ : true;
    if (parentActive && o.ownActive_) ActivateTree(o);
    return o;
}

std::unique_ptr<SceneObject> World::Detach(SceneObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &o; });
    if (it == list.end()) return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    return owned;
}

namespace {
// Each original object and component beside its copy, sorted by the original once the tree is copied: a
// clone's references into its own tree are looked up here (a tree has a few dozen entries).
using CloneMap = std::vector<std::pair<const Object*, Object*>>;

std::unique_ptr<SceneObject> CloneTree(const SceneObject& src, CloneMap& map) {
    auto dst = std::make_unique<SceneObject>(src.name());
    dst->SetTag(src.tag());
    dst->SetLayer(src.layer());
    dst->SetActive(src.ownActive());
    const Transform& st = src.transform();
    dst->transform().SetLocalPositionAndRotation(st.LocalPosition(), st.LocalRotation());
    dst->transform().SetLocalScale(st.LocalScale());
    map.emplace_back(&src, dst.get());
    dst->Reserve(src.Components().size(), src.Children().size());
    for (const auto& comp : src.Components()) {
        if (comp->IsDestroyed()) continue;
        const TypeInfoBase& type = comp->Type();
        std::unique_ptr<Component> copy = type.Create();
        if (!copy) continue;
        type.CopyFields(*copy, *comp);
        copy->SetEnabled(comp->enabled());
        map.emplace_back(comp.get(), copy.get());
        dst->AddDetachedComponent(std::move(copy));
    }
    for (const auto& child : src.Children()) {
        if (child->IsDestroyed()) continue;
        dst->AddDetachedChild(CloneTree(*child, map));
    }
    return dst;
}

using RefVisitor = std::function<void(const ValueType&, void*)>;

void Remap(SceneObject& o, const RefVisitor& remap) {
    for (const auto& comp : o.Components()) comp->Type().ForEachReference(*comp, remap);
    for (const auto& child : o.Children()) Remap(*child, remap);
}
} // namespace

std::unique_ptr<SceneObject> World::CloneDetached(const SceneObject& original) {
    CloneMap map;
    map.reserve(64);
    auto copy = CloneTree(original, map);
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
    const RefVisitor remap = [&map](const ValueType& t, void* address) {
        Object* target = t.getRef(address);
        if (!target) return;
        auto it = std::lower_bound(map.begin(), map.end(), target,
                                   [](const auto& entry, const Object* key) { return std::less<const Object*>()(entry.first, key); });
        if (it != map.end() && it->first == target) t.setRef(address, it->second);
    };
    Remap(*copy, remap);
    return copy;
}

SceneObject* World::Instantiate(const SceneObject* original, SceneObject* parent) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Instantiate was given an empty template; nothing was created");
        return nullptr;
    }
    return &AddRoot(CloneDetached(*original), parent);
}

SceneObject* World::Instantiate(const SceneObject* original, Vec3 position, Quat rotation, SceneObject* parent) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Instantiate was given an empty template; nothing was created");
        return nullptr;
    }
    auto copy = CloneDetached(*original);
    if (parent) {
        Transform& pt = parent->transform();
        copy->transform().SetLocalPositionAndRotation(pt.InverseTransformPoint(position),
                                                      glm::normalize(glm::inverse(pt.Rotation()) * rotation));
    } else {
        copy->transform().SetLocalPositionAndRotation(position, rotation);
    }
    return &AddRoot(std::move(copy), parent);
}

void World::KeepAcrossLoads(SceneObject* object) {
    if (!object) return;
    object->Root().keptAcrossLoads = true;
}

SceneObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : Roots()) {
        if (r->IsDestroyed() || !r->activeInTree_ || r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        SceneObject* o = r->FindChild(path.substr(slash + 1));
        if (o && o->activeInTree_) return o;
    }
    return nullptr;
}

namespace {
template <class F>
void WalkActive(const SceneObject& o, F&& f) {
    if (o.IsDestroyed() || !o.activeInTree()) return;
    f(const_cast<SceneObject&>(o));
    for (const auto& c : o.Children()) WalkActive(*c, f);
}
} // namespace

SceneObject* World::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    for (const auto& r : Roots())
        WalkActive(*r, [&](SceneObject& o) { if (!found && o.HasTag(tag)) found = &o; });
    return found;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& r : Roots())
        WalkActive(*r, [&](SceneObject& o) { if (o.HasTag(tag)) out.push_back(&o); });
    return out;
}

// ---- activation ---------------------------------------------------------------------------------

static void QueueStart(detail::WorldState& impl, Component& c) {
    if (c.HasStarted()) return;
    impl.pendingStarts.emplace_back(&c);
}

// Hooks may add, destroy, enable or re-parent anything while a walk runs, this object included. The walks go
// over handles taken before their hooks run, and each step asks again whether it still applies. The handles
// sit on a stack shared by nested walks, so a walk allocates nothing once the stack has grown.
template <class T>
class World::Snapshot {
public:
    template <class List>
    Snapshot(std::vector<Ref<T>>& stack, const List& from)
        : stack_(stack), base_(stack.size()) {
        for (const auto& p : from) stack.emplace_back(p.get());
        end_ = stack.size();
    }
    ~Snapshot() { stack_.resize(base_); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    size_t size() const { return end_ - base_; }
    T* operator[](size_t i) const { return stack_[base_ + i].Get(); }

private:
    std::vector<Ref<T>>& stack_;
    size_t base_, end_;
};

void World::EnableComponent(Component& c) {
    if (c.live_ || !c.created_ || !c.enabled_ || c.IsDestroyed() || !c.object_->activeInTree_) return;
    c.live_ = true;
    c.OnEnable();
    if (c.live_ && !c.IsDestroyed()) QueueStart(*impl_, c);
}

void World::DisableComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    c.OnDisable();
}

void World::ActivateTree(SceneObject& o) {
    if (o.IsDestroyed() || o.destroying_) return;
    o.activeInTree_ = true;
    for (const auto& c : o.components_) NoteRuns(*c);
    // Creation hooks for every component (enabled or not), then enable hooks for the enabled ones; a component
    // added by a hook meanwhile gets both as it is added. A hook that deactivates or destroys the object ends
    // the walk: what is left is done at the next activation, or never.
    auto active = [&o] { return !o.IsDestroyed() && o.activeInTree_; };
    {
        Snapshot<Component> components(impl_->componentStack, o.components_);
        for (size_t i = 0; i < components.size() && active(); ++i) {
            Component* c = components[i];
            if (!c || c->created_) continue;
            c->created_ = true;
            c->OnCreate();
        }
        for (size_t i = 0; i < components.size() && active(); ++i)
            if (Component* c = components[i]) EnableComponent(*c);
    }
    Snapshot<SceneObject> children(impl_->objectStack, o.children_);
    for (size_t i = 0; i < children.size() && active(); ++i) {
        SceneObject* child = children[i];
        // A child moved elsewhere meanwhile was activated, or not, by its move.
        if (child && child->parent_ == &o && child->ownActive_ && !child->activeInTree_) ActivateTree(*child);
    }
}

// Whether any of the object's components is to hear `hook` in a teardown walk: where none is, no hook runs
// and the walk changes nothing but flags, so it needs no handles (a dying guy's animation frames: their one
// hook, a renderer's disable, runs only for the frame on show).
template <class Wants>
static bool AnyHears(const SceneObject& o, uint32_t hook, Wants&& wants) {
    for (const auto& c : o.Components())
        if ((c->TeardownHooks() & hook) && wants(*c)) return true;
    return false;
}

void World::DeactivateTree(SceneObject& o) {
    if (!o.activeInTree_) return;
    o.activeInTree_ = false;
    for (const auto& c : o.components_) NoteRuns(*c);
    StopRoutines(o);
    // A hook that activates the object again ends the walk: the activation has put every part back.
    auto inactive = [&o] { return !o.activeInTree_; };
    if (!AnyHears(o, kHookDisable, [](const Component& c) { return c.live_; })) {
        for (auto& c : o.components_) c->live_ = false;
    } else {
        Snapshot<Component> components(impl_->componentStack, o.components_);
        for (size_t i = 0; i < components.size() && inactive(); ++i)
            if (Component* c = components[i]) DisableComponent(*c);
    }
    if (o.children_.empty() || !inactive()) return;
    Snapshot<SceneObject> children(impl_->objectStack, o.children_);
    for (size_t i = 0; i < children.size() && inactive(); ++i) {
        SceneObject* child = children[i];
        if (child && child->parent_ == &o) DeactivateTree(*child);
    }
}

void World::OnActiveChanged(SceneObject& o, bool wasActive) {
    Scope scope(*this);
    bool parentActive = o.parent_ ? o.parent_->activeInTree_ : true;
    bool now = parentActive && o.ownActive_;
    if (now == wasActive) return;
    if (now) ActivateTree(o);
    else DeactivateTree(o);
}

void World::OnParentChanged(SceneObject& o) {
    Scope scope(*this);
    for (size_t i = 0; i < orderedSystems_.size() && !o.IsDestroyed() && !o.destroying_; ++i) orderedSystems_[i]->ObjectMoved(o);
}

void World::OnComponentAdded(Component& c) {
    Scope scope(*this);
    for (int s = 0; s < 3; ++s) {
        if (c.Hooks() & kSlotBits[s]) impl_->hooks[s].Add(c, c.hookSlots_[s]);
    }
    if (!c.object_->activeInTree_) return;
    c.created_ = true;
    c.OnCreate();
    EnableComponent(c);
}

void World::NoteRuns(const Component& c) {
    const bool runs = HookRuns(c);
    for (int s = 0; s < 3; ++s)
        if (c.hookSlots_[s] >= 0) impl_->hooks[s].runs[size_t(c.hookSlots_[s])] = runs;
}

void World::OnEnabledChanged(Component& c) {
    NoteRuns(c);
    Scope scope(*this);
    if (c.enabled_) EnableComponent(c);
    else DisableComponent(c);
}

void World::RunPendingStarts() {
    // Starts queued by these start hooks wait for the next start point. The two lists trade places, so neither
    // gives its room away (a start point that a start hook reaches again runs its batch in a list of its own).
    std::vector<Ref<Component>> own;
    const bool nested = !impl_->startBatch.empty();
    std::vector<Ref<Component>>& batch = nested ? own : impl_->startBatch;
    batch.swap(impl_->pendingStarts);
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i].Get();
        if (!c || c->started_ || !c->enabled_ || !c->object_->activeInTree_) continue;
        c->started_ = true;
        NoteRuns(*c);
        c->OnStart();
    }
    batch.clear();
}

// What a hook's walk reads of a component (its flags and object), and a hook of the crowd's kinds of its own
// fields (a flipbook's wait).
static constexpr size_t kComponentHead = 128;

void World::RunHooks(int slot) {
    HookList& list = impl_->hooks[slot];
    auto& items = list.items;
    const auto& runs = list.runs;
    // A crowd's thousands of hooks each read their component's flags and then its object's, and many go on
    // through their handles (a guy's body, then its state and Bullet's body; a flipbook's frames and their
    // objects). Fetched ahead in stages (the components, their objects, then each stage a component names in
    // FetchAhead, a link of its chain a stage), they do not wait on each in turn. Entries whose hooks are not to
    // run are passed over from their `runs` byte alone, and fetch nothing. An entry ahead is live when it is read
    // here: a hook that destroys a component empties its entry.
    constexpr size_t kAhead = 4;
    constexpr size_t kStages = Component::kFetchStages;
    for (size_t i = 0; i < items.size(); ++i) {
        const size_t n = items.size();
        if (i + (kStages + 2) * kAhead < n && runs[i + (kStages + 2) * kAhead])
            detail::PrefetchRange<kComponentHead>(items[i + (kStages + 2) * kAhead]);
        if (i + (kStages + 1) * kAhead < n && runs[i + (kStages + 1) * kAhead]) {
            // Its flags, and its parent, which most hooks read too (whether its transform is its own).
            const SceneObject& o = *items[i + (kStages + 1) * kAhead]->object_;
            __builtin_prefetch(&o.activeInTree_);
            __builtin_prefetch(&o.parent_);
        }
        for (size_t stage = kStages; stage-- > 0;) {
            const size_t j = i + (stage + 1) * kAhead;
            if (j < n && runs[j] && (items[j]->hooks_ & kHookFetchAhead)) items[j]->FetchAhead(int(stage));
        }
        assert(!items[i] || bool(runs[i]) == HookRuns(*items[i]));  // kept with every change of what it depends on
        if (!runs[i]) continue;
        Component* c = items[i];
        switch (slot) {
        case kSlotFrame: c->OnFrame(); break;
        case kSlotLateFrame: c->OnLateFrame(); break;
        default: c->OnPhysicsStep(); break;
        }
    }
}

void World::ForEachComponent(const std::function<void(Component&)>& f, bool includeInactive) const {
    Scope scope(const_cast<World&>(*this));
    std::vector<Ref<Component>> all;
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        if (o.IsDestroyed() || (!includeInactive && !o.activeInTree_)) return;
        for (const auto& c : o.components_)
            if (c->created_ && !c->IsDestroyed()) all.emplace_back(c.get());
        for (const auto& ch : o.children_) walk(*ch);
    };
    for (const auto& r : Roots()) walk(*r);
    for (auto& ref : all)
        if (Component* c = ref.Get()) f(*c);
}

// ---- destruction --------------------------------------------------------------------------------

void World::Destroy(SceneObject* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    if (!TOPPLE_ASSERT(object->world_ == this, "Destroy was given \"" + object->name() +
                                                   "\", which is not a live object of this world; nothing destroyed"))
        return;
    if (delay > 0) {
        impl_->destroyObjects.push_back({Ref<SceneObject>(object), Now() + delay});
        return;
    }
    if (object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    impl_->destroyObjects.push_back({Ref<SceneObject>(object), 0});
}

// A component of another world (or of no object) is not this world's to destroy.
static bool OwnedBy(const Component& c, const World& w, const char* call) {
    return TOPPLE_ASSERT(c.world() == &w, std::string(call) + " was given a " + c.Type().Name() +
                                              " that is not a live component of this world; nothing destroyed");
}

void World::Destroy(Component* component) {
    if (!component || component->IsDestroyed() || !OwnedBy(*component, *this, "Destroy")) return;
    impl_->destroyComponents.emplace_back(component);
}

void World::RemoveComponentNow(Component& c) {
    // Unhook, stop what runs on its behalf, then empty its handles.
    for (int s = 0; s < 3; ++s) {
        if (c.hookSlots_[s] >= 0) {
            impl_->hooks[s].items[size_t(c.hookSlots_[s])] = nullptr;
            impl_->hooks[s].runs[size_t(c.hookSlots_[s])] = 0;
            impl_->hooks[s].holes++;
            c.hookSlots_[s] = -1;
        }
    }
    CancelInvokes(c);
    StopRoutines(c);
}

void World::DestroyTree(SceneObject& o) {
    if (!AnyHears(o, kHookRemove, [](const Component& c) { return c.created_ && !c.removed_; })) {
        for (auto& c : o.components_)
            if (c->created_) c->removed_ = true;
    } else {
        Snapshot<Component> components(impl_->componentStack, o.components_);
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i];
            if (c && c->created_ && !c->removed_) {
                c->removed_ = true;
                c->OnRemove();
            }
        }
    }
    // By index over the list as it grows: removal hooks may add children to an object being destroyed (they
    // go with it), and nothing takes one away (a destroying object cannot be moved or destroyed again).
    for (size_t i = 0; i < o.children_.size(); ++i) DestroyTree(*o.children_[i]);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.IsDestroyed()) continue;
        RemoveComponentNow(c);
        c.Invalidate();
    }
    --objectCount_;
    o.Invalidate();
}

void World::MarkDestroying(SceneObject& o) {
    o.destroying_ = true;
    for (auto& c : o.children_) MarkDestroying(*c);
}

void World::DestroyNow(SceneObject* object) {
    if (!object || object->IsDestroyed() || object->destroying_) return;
    if (!TOPPLE_ASSERT(object->world_ == this, "DestroyNow was given \"" + object->name() +
                                                   "\", which is not a live object of this world; nothing destroyed"))
        return;
    MarkDestroying(*object);
    Scope scope(*this);
    DeactivateTree(*object);
    DestroyTree(*object);
    if (!object->parent_ && batchingRootRemovals_) {
        deadRoots_.push_back(object);  // leaves the list with the rest of the batch (CompactRoots)
        return;
    }
    auto owned = Detach(*object);
    if (owned) impl_->graveObjects.push_back(std::move(owned));
}

void World::CompactRootsNow() const {
    // A root is looked for among the dead by its address: a filter of 4,096 bits passes most live ones on one
    // test, the sorted list answers for the rest.
    std::sort(deadRoots_.begin(), deadRoots_.end());
    uint64_t filter[64] = {};
    auto bit = [](const SceneObject* o) { return size_t((uint64_t(uintptr_t(o)) * 0x9E3779B97F4A7C15ull) >> 52); };
    for (const SceneObject* o : deadRoots_) filter[bit(o) >> 6] |= uint64_t(1) << (bit(o) & 63);
    auto dead = [&](const SceneObject* o) {
        const size_t b = bit(o);
        return ((filter[b >> 6] >> (b & 63)) & 1) && std::binary_search(deadRoots_.begin(), deadRoots_.end(), o);
    };
    // Stable: the order of the roots is the order of the scene, which walks and hooks follow.
    size_t kept = 0;
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (dead(roots_[i].get())) impl_->graveObjects.push_back(std::move(roots_[i]));
        else if (kept++ != i) roots_[kept - 1] = std::move(roots_[i]);
    }
    roots_.resize(kept);
    deadRoots_.clear();
}

void World::DestroyNow(Component* component) {
    if (!component || component->IsDestroyed() || !OwnedBy(*component, *this, "DestroyNow")) return;
    Component& c = *component;
    SceneObject& o = *c.object_;
    Scope scope(*this);
    DisableComponent(c);
    if (c.created_ && !c.removed_) {
        c.removed_ = true;
        c.OnRemove();
    }
    if (c.IsDestroyed()) return;
    RemoveComponentNow(c);
    c.Invalidate();
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) {
        impl_->graveComponents.push_back(std::move(*it));
        o.components_.erase(it);
    }
}


// ---- delayed calls ------------------------------------------------------------------------------

void World::ScheduleInvoke(Component& c, std::string_view method, float delay, float period, bool repeating) {
    const MethodInfo* m = c.Type().FindMethod(method);
    if (!m) {
        Log::Error("Invoke: method \"" + std::string(method) + "\" not found on " + c.Type().Name() + " of \"" +
                   c.sceneObject().name() + "\"; add it to the type's Describe table");
        return;
    }
    impl_->invokes.push_back({Ref<Component>(&c), m, Now() + std::max(0.0f, delay), period, repeating,
                              impl_->invokeSeq++});
    ++c.pendingInvokes_;
}

void World::CancelInvokes(Component& c, std::string_view method) {
    // Cancelled calls wait for the next run to leave the list, so a call cancelled and made again at every hit
    // (a tower piece's flash) leaves many behind: those are passed over without comparing their names.
    if (c.pendingInvokes_ == 0) return;  // most components, when they go
    for (auto& inv : impl_->invokes) {
        if (!inv.done && inv.target.Get() == &c && (method.empty() || inv.method->name == method)) {
            inv.done = true;
            --c.pendingInvokes_;
        }
    }
}

bool World::IsInvoking(const Component& c, std::string_view method) const {
    if (c.pendingInvokes_ == 0) return false;
    for (const auto& inv : impl_->invokes)
        if (!inv.done && inv.target.Get() == &c && (method.empty() || inv.method->name == method)) return true;
    return false;
}

void World::RunInvokes() {
    auto& list = impl_->invokes;
    const double now = time_.time + 1e-9;
    // Every call that fell due in this frame runs, each tick of a repeating one too, in the order of due time
    // and then of scheduling. Calls scheduled by these calls wait for a later frame.
    auto& due = impl_->dueInvokes;
    auto later = [&list](size_t a, size_t b) {
        return list[a].due != list[b].due ? list[a].due > list[b].due : list[a].seq > list[b].seq;
    };
    due.clear();
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].done && list[i].due <= now) due.push_back(i);
    std::make_heap(due.begin(), due.end(), later);
    while (!due.empty()) {
        std::pop_heap(due.begin(), due.end(), later);
        const size_t i = due.back();
        due.pop_back();
        // By index: the call may schedule more and move the list (nothing leaves it before the end).
        InvokeRecord& rec = list[i];
        if (rec.done) continue;
        Component* c = rec.target.Get();
        if (!c) {
            rec.done = true;
            continue;
        }
        const MethodInfo* method = rec.method;
        if (rec.repeating) {
            rec.due += std::max(rec.period, kMinimumPeriod);
            if (rec.due <= now) {
                due.push_back(i);
                std::push_heap(due.begin(), due.end(), later);
            }
        } else {
            rec.done = true;
            --c->pendingInvokes_;
        }
        method->call(*c, 0);
    }
    std::erase_if(list, [](const InvokeRecord& r) { return r.done || !r.target; });
}

// ---- routines -----------------------------------------------------------------------------------

namespace detail {
void ScheduleRunningRoutine(WaitKind kind, double seconds) {
    if (World* w = World::Current()) w->ScheduleRoutineWait(kind, seconds);
}
} // namespace detail

void World::ScheduleRoutineWait(WaitKind kind, double seconds) {
    RoutineRecord* r = impl_->running;
    if (!r) return;
    r->wait = kind;
    r->scheduledFrame = time_.frameCount;
    r->scheduledStep = impl_->physicsSteps;
    r->scheduledInStep = time_.inPhysicsStep;
    if (kind == WaitKind::Seconds) r->wake = Now() + seconds;
    else if (kind == WaitKind::RealSeconds) r->wake = time_.realTime + seconds;
}

// The routine's coroutine is finished or cancelled: its frame goes, and its owner has one routine fewer.
// Owners count their live routines, so stopping those of a component or an object that has none (most,
// when an object is switched off or destroyed) does not walk every routine of the world.
namespace detail {
struct RoutineCount {
    static uint32_t& Of(Component& c) { return c.liveRoutines_; }
    static uint32_t Of(const Component& c) { return c.liveRoutines_; }
};
} // namespace detail

static void EndRoutine(RoutineRecord& r) {
    r.handle.destroy();
    r.handle = {};
    if (Component* owner = r.owner.Get(); owner && detail::RoutineCount::Of(*owner) > 0) --detail::RoutineCount::Of(*owner);
}

static bool HasRoutines(const Component& c) { return detail::RoutineCount::Of(c) > 0; }

static void Resume(detail::WorldState& impl, RoutineRecord& r) {
    RoutineRecord* previous = impl.running;
    impl.running = &r;
    r.running = true;
    r.wait = WaitKind::None;
    r.handle.resume();
    r.running = false;
    impl.running = previous;
    if (r.handle.done() || r.cancelled) {
        EndRoutine(r);
    } else if (r.wait == WaitKind::None) {
        r.wait = WaitKind::Frame;  // suspended on something foreign: poll it each frame
    }
}

RoutineId World::StartRoutine(Component& c, Routine routine) {
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = impl_->nextRoutineId++;
    rec->handle = routine.Release();
    rec->owner = Ref<Component>(&c);
    if (!rec->handle) return 0;
    RoutineRecord& r = *rec;
    Scope scope(*this);
    impl_->routines.push_back(std::move(rec));
    ++detail::RoutineCount::Of(c);
    RoutineId id = r.id;
    Resume(*impl_, r);
    return id;
}

static void Cancel(RoutineRecord& r) {
    r.cancelled = true;
    if (!r.running && r.handle) EndRoutine(r);
}

void World::StopRoutine(RoutineId id) {
    auto& list = impl_->routines;
    auto it = std::lower_bound(list.begin(), list.end(), id, [](const auto& r, RoutineId x) { return r->id < x; });
    if (it != list.end() && (*it)->id == id) Cancel(**it);
}

void World::StopRoutines(const Component& c) {
    if (!HasRoutines(c)) return;
    for (auto& r : impl_->routines)
        if (r->owner.Get() == &c || !r->owner) Cancel(*r);
}

void World::StopRoutines(const SceneObject& o) {
    bool any = false;
    for (const auto& c : o.components_) any = any || HasRoutines(*c);
    if (!any) return;
    for (auto& r : impl_->routines) {
        Component* c = r->owner.Get();
        if (!c || &c->sceneObject() == &o) Cancel(*r);
    }
}

void World::RunRoutines(WaitKind kind) {
    auto& list = impl_->routines;
    for (size_t i = 0; i < list.size(); ++i) {
        RoutineRecord& r = *list[i];
        if (!r.handle || r.cancelled || r.wait != kind) continue;
        bool ready = false;
        switch (kind) {
        case WaitKind::Frame: ready = r.scheduledFrame < time_.frameCount; break;
        case WaitKind::PhysicsStep: ready = r.scheduledStep < impl_->physicsSteps; break;
        case WaitKind::Seconds:
            ready = (r.scheduledFrame < time_.frameCount || r.scheduledInStep) && time_.time + 1e-9 >= r.wake;
            break;
        case WaitKind::RealSeconds: ready = r.scheduledFrame < time_.frameCount && time_.realTime + 1e-9 >= r.wake; break;
        default: break;
        }
        if (ready) Resume(*impl_, r);
    }
}

// ---- systems ------------------------------------------------------------------------------------

size_t detail::NewSystemSlot() {
    static size_t next = 0;
    return next++;
}

WorldSystem* World::FindSystemSlow(std::type_index type, size_t slot) const {
    auto it = systems_.find(type);
    if (it == systems_.end()) return nullptr;
    if (systemSlots_.size() <= slot) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = it->second.get();
    return it->second.get();
}

void World::AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system) {
    WorldSystem* raw = system.get();
    // A system put in the place of another of its type: the old one leaves the loop (it is destroyed here),
    // and the found ones are looked up again.
    if (auto old = systems_.find(type); old != systems_.end()) {
        std::erase(orderedSystems_, old->second.get());
        systemSlots_.clear();
    }
    systems_[type] = std::move(system);
    orderedSystems_.push_back(raw);
    std::stable_sort(orderedSystems_.begin(), orderedSystems_.end(),
                     [](WorldSystem* a, WorldSystem* b) { return a->Order() < b->Order(); });
}

// ---- the loop -----------------------------------------------------------------------------------

void World::RunPhysicsStep() {
    ++impl_->physicsSteps;
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inPhysicsStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    RunHooks(kSlotPhysics);
    RunRoutines(WaitKind::PhysicsStep);
    for (size_t i = 0; i < orderedSystems_.size(); ++i) orderedSystems_[i]->PhysicsSimulate(time_.fixedDeltaTime);
    for (size_t i = 0; i < orderedSystems_.size(); ++i) orderedSystems_[i]->PhysicsEvents();
    time_.inPhysicsStep = false;
    time_.deltaTime = time_.frameDeltaTime;
}

void World::RunFrame(float realDeltaTime) {
    MakeCurrent();
    Scope scope(*this);
    if (!(realDeltaTime >= 0) || !std::isfinite(realDeltaTime)) realDeltaTime = 0;
    float dt = std::min(realDeltaTime * time_.timeScale, time_.maximumDeltaTime);
    ++time_.frameCount;
    time_.unscaledDeltaTime = std::min(realDeltaTime, time_.maximumDeltaTime);
    time_.realTime += realDeltaTime;
    time_.time += dt;
    time_.timeSinceSceneLoad += dt;
    time_.deltaTime = dt;
    time_.frameDeltaTime = dt;

    if (pollInput) pollInput();
    RunPendingStarts();
    impl_->accumulator += dt;
    // A small tolerance keeps 0.02 steps from slipping a frame through float round-off.
    while (impl_->accumulator >= time_.fixedDeltaTime - 1e-7) {
        impl_->accumulator -= time_.fixedDeltaTime;
        RunPendingStarts();
        RunPhysicsStep();
    }
    if (impl_->accumulator < 0) impl_->accumulator = 0;
    RunPendingStarts();
    RunInvokes();
    RunHooks(kSlotFrame);
    RunRoutines(WaitKind::Frame);
    RunRoutines(WaitKind::Seconds);
    RunRoutines(WaitKind::RealSeconds);
    for (size_t i = 0; i < orderedSystems_.size(); ++i) orderedSystems_[i]->Animate(dt, time_.unscaledDeltaTime);
    RunHooks(kSlotLateFrame);
    for (size_t i = 0; i < orderedSystems_.size(); ++i) orderedSystems_[i]->Render();
    EndOfFrame();
}

void World::EndOfFrame() {
    // Destructions requested this frame (and by the removal hooks they run).
    // A frame run from a removal hook (a tool's) takes lists of its own.
    std::vector<PendingDestroy> ownObjects;
    std::vector<Ref<Component>> ownComponents;
    const bool nested = !impl_->destroyBatch.empty() || !impl_->destroyComponentBatch.empty();
    std::vector<PendingDestroy>& objects = nested ? ownObjects : impl_->destroyBatch;
    std::vector<Ref<Component>>& components = nested ? ownComponents : impl_->destroyComponentBatch;
    for (int pass = 0; pass < 16; ++pass) {
        objects.swap(impl_->destroyObjects);
        components.swap(impl_->destroyComponents);
        if (objects.empty() && components.empty()) break;
        batchingRootRemovals_ = true;
        for (auto& c : components) DestroyNow(c.Get());
        for (auto& d : objects) {
            SceneObject* o = d.object.Get();
            if (!o) continue;
            if (d.due > 0 && d.due > time_.time + 1e-9) {
                impl_->destroyObjects.push_back(d);  // a delayed destroy not yet due
                continue;
            }
            DestroyNow(o);
        }
        batchingRootRemovals_ = false;
        objects.clear();
        components.clear();
        CompactRoots();
        bool onlyDelayed = std::all_of(impl_->destroyObjects.begin(), impl_->destroyObjects.end(),
                                       [&](const PendingDestroy& d) { return d.due > time_.time + 1e-9; });
        if (onlyDelayed && impl_->destroyComponents.empty()) break;
    }
    for (size_t i = 0; i < orderedSystems_.size(); ++i) orderedSystems_[i]->EndOfFrame();
    ProcessSceneLoad();
    impl_->graveComponents.clear();
    impl_->graveObjects.clear();
    std::erase_if(impl_->routines, [](const auto& r) { return !r->handle && !r->running; });
    for (auto& list : impl_->hooks) {
        if (list.holes * 4 <= list.items.size() + 16) continue;
        const int s = int(&list - impl_->hooks);
        size_t kept = 0;
        for (size_t i = 0; i < list.items.size(); ++i) {
            Component* c = list.items[i];
            if (!c) continue;
            list.items[kept] = c;
            list.runs[kept] = list.runs[i];
            c->hookSlots_[s] = int(kept++);
        }
        list.items.resize(kept);
        list.runs.resize(kept);
        list.holes = 0;
    }
}

// ---- scenes -------------------------------------------------------------------------------------

int SceneDirector::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return int(i);
    return -1;
}

bool SceneDirector::HasScene(const std::string& name) const {
    return builders_.count(name) || BuildIndexOf(name) >= 0;
}

void SceneDirector::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list (" +
                   std::to_string(buildList_.size()) + " scenes); add it to the project settings");
        return;
    }
    pending_ = buildList_[size_t(buildIndex)];
}

void SceneDirector::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene \"" + name + "\" is not in the build list; add it to the project settings");
        return;
    }
    pending_ = name;
}

void World::ProcessSceneLoad() {
    if (scenes_.pending_.empty()) return;
    std::string name = std::move(scenes_.pending_);
    scenes_.pending_.clear();
    for (size_t i = 0; i < orderedSystems_.size(); ++i) orderedSystems_[i]->BeforeSceneUnload();
    // Removal hooks may create objects (an effect, a message); they belong to the old scene and go with it.
    for (int pass = 0;; ++pass) {
        bool unloaded = true;
        for (size_t i = roots_.size(); i-- > 0;) {
            if (i >= roots_.size()) continue;
            SceneObject* r = roots_[i].get();
            if (r->keptAcrossLoads) continue;
            unloaded = false;
            if (pass < kUnloadPasses) DestroyNow(r);
        }
        if (unloaded) break;
        if (pass == kUnloadPasses) {
            Log::Error("Removal hooks kept creating objects while scene \"" + scenes_.active_ +
                       "\" unloaded; the last ones created stay in scene \"" + name + "\"");
            break;
        }
    }
    impl_->graveComponents.clear();
    impl_->graveObjects.clear();
    scenes_.active_ = name;
    time_.timeSinceSceneLoad = 0;
    bool ok = false;
    auto builder = scenes_.builders_.find(name);
    if (builder != scenes_.builders_.end()) ok = builder->second(*this);
    else if (scenes_.loader_) ok = scenes_.loader_(*this, name);
    else Log::Error("No loader for scene \"" + name + "\"");
    scenes_.lastLoadFailed_ = !ok;
    scenes_.loads_++;
    ForEachComponent([](Component& c) { c.OnSceneLoaded(); });
    if (scenes_.onSceneLoaded_) scenes_.onSceneLoaded_(name);
}

} // namespace engine

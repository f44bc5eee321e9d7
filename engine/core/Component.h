// Components carry the game's logic on scene objects. The world calls their hooks at fixed points of the loop
// (see World.h for the order); every hook is empty by default and only overridden ones are dispatched.
// A component lives as long as its object, or until `Destroy(component)`.
//   class Spinner : public engine::Component {
//       TOPPLE_COMPONENT(Spinner)
//       void OnFrame() override { transform().Rotate({0, 90 * engine::Time::DeltaTime(), 0}); }
//   };
#pragma once

#include "engine/core/Contact.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfo.h"

#include <string>
#include <string_view>

namespace engine {

class SceneObject;
class Transform;
class World;

namespace detail {
struct RoutineCount;
// Counts the changes that can let more components hear physics events: a component attached to a live object,
// event hooks unmuted. Event delivery remembers who hears each collider until it moves; changes that only take
// listeners away need no count, since delivery asks each component again as it calls it.
inline uint64_t listenersVersion = 0;
}

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual const TypeInfoBase& Type() const = 0;
    // Type().Hooks(), read once, less the muted event hooks: event delivery asks it of every component it passes.
    uint32_t Hooks() const {
        if (hooks_ == ~0u) ReadHooks();
        return hooks_ & ~muted_;
    }
    // Type().TeardownHooks(), read with Hooks().
    uint32_t TeardownHooks() const {
        if (hooks_ == ~0u) ReadHooks();
        return teardownHooks_;
    }
    // Physics event hooks (kHookTriggerEnter, kHookContactBegin, kHookContactStay) this component does not
    // want for now, for a hook that would ignore them anyway: a pair that no component hears is not built into
    // an event at all. Other bits are left alone.
    void MuteEventHooks(uint32_t hooks) { SetMuted(muted_ | (hooks & kEventHooks)); }
    void UnmuteEventHooks(uint32_t hooks) { SetMuted(muted_ & ~hooks); }
    static constexpr uint32_t kEventHooks = kHookTriggerEnter | kHookContactBegin | kHookContactStay;

    // ---- hooks ----
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnRemove() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnContactBegin(const Contact&) {}
    virtual void OnContactStay(const Contact&) {}
    virtual void OnSceneLoaded() {}
    virtual void OnParticlesStopped() {}
    virtual void OnDrawDebug(DebugDraw&) {}

    // A hint, not a hook: the world's walks of the frame, late-frame and physics hooks call it for a component
    // that overrides it (and whose hook is to run) a few entries before its hook, once per stage from
    // kFetchStages - 1 down to 0, so it can ask for the lines its hook will read through its handles (a guy's
    // body, its flipbook's frames) one link of the chain a stage: each stage may read only its own fields and
    // what the stages before asked for, and must change nothing. The first entries of a walk get fewer stages or
    // none, and a hook that runs between two stages may have changed what they read: a hint never decides.
    static constexpr int kFetchStages = 4;
    virtual void FetchAhead(int /*stage*/) const {}

    // ---- state ----
    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;
    World* world() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool IsEnabledInTree() const;
    bool HasStarted() const { return started_; }
    const std::string& name() const;

    template <class T> T* GetComponent() const;

    // ---- delayed calls by method name (game time; they run while disabled, end when destroyed) ----
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;
    // Calls a described method at once; an unknown name is one error line. Returns whether it ran.
    bool CallMethod(std::string_view method, int argument = 0, bool hasArgument = false);

    // ---- routines ----
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Its routines not yet finished or stopped.
    uint32_t RoutineCount() const { return liveRoutines_; }

private:
    void ReadHooks() const;
    void SetMuted(uint32_t muted) {
        if (muted_ & ~muted) ++detail::listenersVersion;
        muted_ = muted;
    }

    friend class SceneObject;
    friend class World;
    friend struct detail::RoutineCount;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;   // got OnCreate
    bool live_ = false;      // got OnEnable and no OnDisable since: the two always pair
    bool started_ = false;
    bool startQueued_ = false;
    bool removed_ = false;   // got OnRemove
    mutable uint8_t teardownHooks_ = 0;
    int hookSlots_[3] = {-1, -1, -1};
    uint32_t liveRoutines_ = 0;  // its routines not yet finished or stopped; the world keeps the count
    uint32_t pendingInvokes_ = 0;  // its delayed calls not yet done or cancelled; the world keeps the count
    mutable uint32_t hooks_ = ~0u;  // ~0 until first asked
    uint32_t muted_ = 0;
};

} // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const { return object_->GetComponent<T>(); }

namespace detail {
template <class M>
struct MemberOf;
template <class C, class... Args>
struct MemberOf<void (C::*)(Args...)> {
    using Class = C;
};
template <class C, class... Args>
struct MemberOf<void (C::*)(Args...) const> {
    using Class = C;
};
// A type that does not declare a hook names Component's own, whose pointer type says so.
template <class M>
constexpr bool Overrides(M) { return !std::is_same_v<typename MemberOf<M>::Class, Component>; }
} // namespace detail

template <class T>
TypeInfo<T>::TypeInfo(std::string name) : TypeInfoBase(std::move(name)) {
    if (detail::Overrides(&T::OnFrame)) hooks_ |= kHookFrame;
    if (detail::Overrides(&T::OnLateFrame)) hooks_ |= kHookLateFrame;
    if (detail::Overrides(&T::OnPhysicsStep)) hooks_ |= kHookPhysicsStep;
    if (detail::Overrides(&T::OnTriggerEnter)) hooks_ |= kHookTriggerEnter;
    if (detail::Overrides(&T::OnContactBegin)) hooks_ |= kHookContactBegin;
    if (detail::Overrides(&T::OnContactStay)) hooks_ |= kHookContactStay;
    if (detail::Overrides(&T::FetchAhead)) hooks_ |= kHookFetchAhead;
    if (detail::Overrides(&T::OnDisable)) teardownHooks_ |= kHookDisable;
    if (detail::Overrides(&T::OnRemove)) teardownHooks_ |= kHookRemove;
    T::Describe(*this);
}

template <class T>
std::unique_ptr<Component> TypeInfo<T>::Create() const {
    if constexpr (std::is_abstract_v<T>) return nullptr;
    else return std::make_unique<T>();
}
} // namespace engine

// Statics that belong to one world: a variable declared once (static in a class, or at namespace scope) of
// which every world keeps its own copy, made from T's default on first use and destroyed with the world
// after its objects. Code reaches the copy of the current world (World.h); outside any world, a copy of
// the process's own. So two worlds in one process — two tests, a check beside a running game, a reloaded
// page — never see each other's values, and a new world starts from the defaults.
//   static inline engine::WorldStatic<int> counter;      ++counter.Get();
//   static inline engine::StaticRef<GameManager> instance;   instance = this;  if (instance) instance->Win();
//   static inline engine::StaticEventList<> OnHold;      OnHold.Subscribe(this, &LevelFlow::Holding);
#pragma once

#include "engine/core/EventList.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class World;

namespace detail {
size_t NewWorldStaticSlot();
// The current world's statics (or the process's own), kept by World.cpp whenever the current world changes,
// so that reading a static already made is a load, a bounds check and an index (bench/world_statics.cpp).
// Null before the first world; the game thread alone uses it, like the rest of the loop.
extern std::vector<std::shared_ptr<void>>* currentStatics;
// The current world's holder of slot `slot` (or the process's own outside any world); empty until first use.
std::shared_ptr<void>& WorldStaticSlot(size_t slot);
std::shared_ptr<void>& WorldStaticSlot(World& world, size_t slot);  // that world's, current or not
} // namespace detail

template <class T>
class WorldStatic {
public:
    WorldStatic() : slot_(detail::NewWorldStaticSlot()) {}
    WorldStatic(const WorldStatic&) = delete;
    WorldStatic& operator=(const WorldStatic&) = delete;

    T& Get() const {
        if (std::vector<std::shared_ptr<void>>* statics = detail::currentStatics; statics && slot_ < statics->size())
            if (void* made = (*statics)[slot_].get()) return *static_cast<T*>(made);
        return Made(detail::WorldStaticSlot(slot_));
    }
    // The copy of `world`, whichever world is current: for code that serves one world from outside its calls.
    T& In(World& world) const { return Made(detail::WorldStaticSlot(world, slot_)); }

private:
    static T& Made(std::shared_ptr<void>& held) {
        if (!held) held = std::make_shared<T>();
        return *static_cast<T*>(held.get());
    }

    size_t slot_;
};

// A static instance field (`GameManager::instance`): a Ref per world, read and written like a Ref.
template <class T>
class StaticRef {
public:
    StaticRef() = default;

    StaticRef& operator=(T* object) { value_.Get() = Ref<T>(object); return *this; }
    StaticRef& operator=(const Ref<T>& ref) { value_.Get() = ref; return *this; }
    StaticRef& operator=(std::nullptr_t) { value_.Get().Reset(); return *this; }

    T* Get() const { return value_.Get().Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator Ref<T>() const { return value_.Get(); }
    void Reset() { value_.Get().Reset(); }
    template <class U>
    Ref<U> As() const { return value_.Get().template As<U>(); }
    bool operator==(const T* o) const { return Get() == o; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    WorldStatic<Ref<T>> value_;
};

// A static event list of the game: one list per world, with EventList's rules. The list outlives scene
// loads and goes with its world.
template <class... Args>
class StaticEventList {
public:
    template <class R>
    void Subscribe(R* receiver, void (R::*method)(Args...)) { List().Subscribe(receiver, method); }
    void Subscribe(void (*function)(Args...)) { List().Subscribe(function); }
    template <class R>
    bool Unsubscribe(R* receiver, void (R::*method)(Args...)) { return List().Unsubscribe(receiver, method); }
    bool Unsubscribe(void (*function)(Args...)) { return List().Unsubscribe(function); }
    void Raise(Args... args) { List().Raise(args...); }
    size_t Count() const { return List().Count(); }
    bool Empty() const { return List().Empty(); }
    void Clear() { List().Clear(); }

    EventList<Args...>& List() const { return list_.Get(); }

private:
    WorldStatic<EventList<Args...>> list_;
};

} // namespace engine

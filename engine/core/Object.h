// Base of everything a handle can point at (scene objects and components), and `Ref<T>`, the weak handle.
// A Ref reads as empty from the moment its target is destroyed, so "refers to a destroyed instance" and
// "is none" are the same test. Handles are single-threaded and cheap to copy (an intrusive count).
//   Ref<GameManager> gm = this;          // from a raw pointer
//   if (gm) gm->LevelInGame();           // empty once the manager is destroyed
//   Ref<Component> c = gm; Ref<GameManager> back = c.As<GameManager>();
#pragma once

#include "engine/core/Assert.h"
#include "engine/core/detail/Prefetch.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

class Object;

namespace detail {
struct Anchor {
    Object* object;
    uint32_t refs;
    // Every object and component has one, born and freed with it (a clone of a guy makes dozens): new anchors
    // are cut from blocks of many, and freed ones wait in a list for the next object instead of going back to
    // the heap.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
    // Anchors waiting in the list.
    static size_t Spare();
};
// Bytes of freed objects and components waiting for the next of their size (Object's operator new).
size_t SpareObjectBytes();
// A block of `size` bytes from those lists (or the heap), and one given back to them.
void* TakeSpareBlock(size_t size);
void GiveSpareBlock(void* p, size_t size);

// An allocator over the same lists, for the small lists every object holds (its components).
template <class T>
struct SpareAllocator {
    using value_type = T;
    SpareAllocator() = default;
    template <class U>
    SpareAllocator(const SpareAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(TakeSpareBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { GiveSpareBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SpareAllocator<U>&) const { return true; }
};
} // namespace detail

// Asks for the cache lines of [at, at + Bytes) before they are read: for a component's FetchAhead. A hint only.
template <size_t Bytes>
[[gnu::always_inline]] inline void FetchLines(const void* at) { detail::PrefetchRange<Bytes>(at); }

class Object {
public:
    // Objects and components are born and freed by the dozen with every copy of a template (a guy is 10 objects
    // and 23 components): freed ones wait, by size, for the next of their size instead of going back to the
    // heap (Object.cpp). Over-aligned types go to the heap as usual.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
    static void* operator new(size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, size_t size, std::align_val_t align) { ::operator delete(p, size, align); }

    Object() : anchor_(new detail::Anchor{this, 1}) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { Invalidate(); Release(anchor_); }

    // True once destroyed (handles to it are empty), even while its memory waits for the end of the frame.
    bool IsDestroyed() const { return anchor_->object == nullptr; }

    static void Retain(detail::Anchor* a) { if (a) ++a->refs; }
    static void Release(detail::Anchor* a) {
        if (a && --a->refs == 0) delete a;
    }
    detail::Anchor* Anchor() const { return anchor_; }

protected:
    // Empties every handle to this object.
    void Invalidate() { anchor_->object = nullptr; }

private:
    detail::Anchor* anchor_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : anchor_(object ? static_cast<const Object*>(object)->Anchor() : nullptr) {
        if (anchor_ && !anchor_->object) anchor_ = nullptr;
        Object::Retain(anchor_);
    }
    Ref(T& object) : Ref(&object) {}
    Ref(const Ref& o) : anchor_(o.anchor_) { Object::Retain(anchor_); }
    Ref(Ref&& o) noexcept : anchor_(std::exchange(o.anchor_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}
    ~Ref() { Object::Release(anchor_); }

    Ref& operator=(const Ref& o) {
        Object::Retain(o.anchor_);
        Object::Release(anchor_);
        anchor_ = o.anchor_;
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            Object::Release(anchor_);
            anchor_ = std::exchange(o.anchor_, nullptr);
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) { Reset(); return *this; }

    T* Get() const { return anchor_ && anchor_->object ? static_cast<T*>(anchor_->object) : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { Object::Release(anchor_); anchor_ = nullptr; }
    // For a walk that fetches ahead (hints only): the line that Get() reads, and then, once that has come, the
    // first bytes of the target.
    void FetchAnchor() const {
        if (anchor_) __builtin_prefetch(anchor_);
    }
    template <size_t Bytes>
    void FetchTarget() const {
        if (T* target = Get()) FetchLines<Bytes>(static_cast<const Object*>(target));
    }

    // A checked downcast: empty when the target is not a U.
    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

    template <class U>
    bool operator==(const Ref<U>& o) const { return static_cast<const Object*>(Get()) == static_cast<const Object*>(o.Get()); }
    // By anchor: a list of handles is searched without reaching into each target's memory.
    bool operator==(const T* o) const {
        if (!o) return Get() == nullptr;
        const detail::Anchor* a = static_cast<const Object*>(o)->Anchor();
        return anchor_ == a && a->object != nullptr;
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* Checked() const {
        T* object = Get();
        TOPPLE_REQUIRE(object, "a Ref is dereferenced while empty (its target was destroyed or never set); test it first");
        return object;
    }
    detail::Anchor* anchor_ = nullptr;
};

} // namespace engine

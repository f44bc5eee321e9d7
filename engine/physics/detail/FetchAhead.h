// A walk over a list of bodies whose every item leads on through pointers to what its pass reads (a body's
// component, to its state and its object, to Bullet's body): three waits on memory an item, each on the one
// before, which a crowd's step has long left behind. The items further on are fetched ahead, one stage of
// the chain at a time, so that the waits of several items overlap instead of following each other.
//   ForEachFetchedAhead(bodies, FetchComponent, FetchState, FetchBullet, [&](RigidBody* b) { Pull(*b); });
// `stage1` may only read what the list holds; `stage2` what stage 1 fetched; `stage3` what stage 2 did.
// Only engine/physics uses this.
#pragma once

#include "engine/core/detail/Prefetch.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <cstddef>
#include <vector>

namespace engine::detail {

// Items apart between stages: enough for a stage's lines to have come before the next stage reads them.
constexpr size_t kFetchStride = 4;

template <class T, class Stage1, class Stage2, class Stage3, class Visit>
void ForEachFetchedAhead(const std::vector<T*>& items, Stage1&& stage1, Stage2&& stage2, Stage3&& stage3, Visit&& visit) {
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 3 * kFetchStride < n) stage1(*items[i + 3 * kFetchStride]);
        if (i + 2 * kFetchStride < n) stage2(*items[i + 2 * kFetchStride]);
        if (i + kFetchStride < n) stage3(*items[i + kFetchStride]);
        visit(items[i]);
    }
}

// Where Bullet's collision object keeps fields it lets no outside code name, found once through a derived
// struct, so that a pass can fetch their lines ahead of reading them through the object's own calls.
struct CollisionObjectPlaces : btCollisionObject {
    static ptrdiff_t UserPointer() {
        return Of([](const CollisionObjectPlaces& o) -> const void* { return &o.m_userObjectPointer; });
    }
    static ptrdiff_t ActivationState() {
        return Of([](const CollisionObjectPlaces& o) -> const void* { return &o.m_activationState1; });
    }
    // The block from the broadphase handle to the collide-with flag: shape, flags, island and solver ids,
    // activation, friction, user pointer.
    static ptrdiff_t BroadphaseHandle() {
        return Of([](const CollisionObjectPlaces& o) -> const void* { return &o.m_broadphaseHandle; });
    }
    static ptrdiff_t CollideWith() {
        return Of([](const CollisionObjectPlaces& o) -> const void* { return &o.m_checkCollideWith; });
    }
    // Counted up by every change of a velocity.
    static ptrdiff_t UpdateRevision() {
        return Of([](const CollisionObjectPlaces& o) -> const void* { return &o.m_updateRevision; });
    }

private:
    template <class Field>
    static ptrdiff_t Of(Field field) {
        const CollisionObjectPlaces o;
        return static_cast<const char*>(field(o)) - reinterpret_cast<const char*>(static_cast<const btCollisionObject*>(&o));
    }
};

// The lines of Bullet's objects that its narrowphase, island building and solver read, for passes over a
// step's pairs and manifolds, which come in an order their places in memory do not follow.
struct BulletLines {
    static inline const ptrdiff_t kIdsAt = CollisionObjectPlaces::BroadphaseHandle();
    static inline const ptrdiff_t kIdsEnd = CollisionObjectPlaces::CollideWith() + 1;

    // A collision object's flags, ids and activation (its broadphase handle to its activation state).
    [[gnu::always_inline]] static void Ids(const btCollisionObject* o) {
        PrefetchRange<64>(reinterpret_cast<const char*>(o) + kIdsAt);
    }
    static inline const ptrdiff_t kUserPointerAt = CollisionObjectPlaces::UserPointer();
    [[gnu::always_inline]] static void UserPointer(const btCollisionObject* o) {
        __builtin_prefetch(reinterpret_cast<const char*>(o) + kUserPointerAt);
    }
    // What a contact reads of a collision object: its transform, and its block of shape, flags, ids,
    // activation, friction and user pointer.
    [[gnu::always_inline]] static void Object(const btCollisionObject* o) {
        PrefetchRange<sizeof(btTransform)>(&o->getWorldTransform());
        PrefetchBytes(reinterpret_cast<const char*>(o) + kIdsAt, size_t(kIdsEnd - kIdsAt));
    }
    // A manifold's bodies and point count, which lie within the 32 bytes before its companion ids.
    [[gnu::always_inline]] static void ManifoldBodies(const btPersistentManifold* m) {
        const char* ids = reinterpret_cast<const char*>(&m->m_companionIdA);
        __builtin_prefetch(ids - 32);
        __builtin_prefetch(ids);
    }
    // A manifold whole: its points (a new point's place is looked up among them all, and each is refreshed)
    // and its bodies.
    [[gnu::always_inline]] static void Manifold(const btPersistentManifold* m) { PrefetchRange<sizeof(btPersistentManifold)>(m); }
};

} // namespace engine::detail

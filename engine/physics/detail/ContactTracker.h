// Collects the touching collider pairs of a physics step from Bullet's contact manifolds and turns them into
// trigger and contact events after the step, tracking which pairs were already touching. Used by PhysicsWorld.
#pragma once

#include "engine/core/Contact.h"
#include "engine/physics/detail/State.h"

#include <cstdint>
#include <utility>
#include <vector>

class btDispatcher;

namespace engine::detail {

// A pair's key, (lower collider id, higher collider id), and where the pair is.
struct KeyedIndex {
    std::pair<uint64_t, uint64_t> key;
    uint32_t index;
};
// Sorts by key, lowest first, equal keys in the order they came: a counting pass for each 11 bits in which the
// keys differ (two or three passes for a crowd's ids), where a comparison sort of a 2,000-guy crowd's 7,000
// pairs cost as much as building them. `scratch` is room to work in, grown as needed.
void SortByKey(std::vector<KeyedIndex>& items, std::vector<KeyedIndex>& scratch);

class ContactTracker {
public:
    // Reads every manifold of the step: the pairs, and which touch. What a contact tells (its points, the
    // bodies' velocities) is copied from the manifolds only for the pairs delivered before the first hook runs,
    // and for all the rest as it does, so hooks may change the world freely; a crowd whose pairs nobody hears
    // copies none.
    // `manifoldRoom` is how many manifolds the dispatcher can hold: the lists keep room for a pair and two
    // points of each, so they grow as the dispatcher's pools do, not with each new largest count of a crowd.
    void Collect(btDispatcher& dispatcher, int manifoldRoom);
    // Trigger enter and contact begin/stay for the pairs of the last Collect, ordered by collider ids.
    void Deliver();
    size_t TouchingPairs() const { return active_.size(); }
    void Clear();

private:
    using Key = std::pair<uint64_t, uint64_t>;  // (lower id, higher id)
    struct Point {
        Vec3 position;
        Vec3 normal;  // from the higher-id collider towards the lower-id one
        float separation;
    };
    struct Pair {
        Collider* lo;
        Collider* hi;
        RigidBody* loBody;
        RigidBody* hiBody;
        const btPersistentManifold* manifold;  // read until the first hook of the delivery runs
        Vec3 loVelocity{0}, hiVelocity{0};     // from here on, once filled
        uint32_t firstPoint = 0, pointCount = 0;
        uint8_t pointMask = 0;  // the manifold's points of this pair
        bool aIsLo;             // the manifold's first body holds the lower-id collider
        bool trigger;
        bool touching;
        bool deliver = false;
        bool begins = false;
        bool filled = false;
    };
    using Order = KeyedIndex;

    void Reserve(size_t manifolds);
    void AddManifoldPairs(const btPersistentManifold& m);
    // x on the manifold's first body, y on its second; `pointMask` its points of theirs.
    void AddPair(Collider* x, Collider* y, RigidBody* xBody, RigidBody* yBody, const btPersistentManifold& m,
                 uint8_t pointMask, bool touching);
    void DeliverSide(Pair& p, bool fromLo, bool begins);
    // Copies the pair's points and velocities from its manifold; FillRest does so for every pair still to be
    // delivered from `order_[from]` on.
    void Fill(Pair& p);
    void FillRest(size_t from);
    // The hooks of the components that would hear a pair on `self`'s side (its object's, then its body's
    // object's when that is another), remembered in its state for one delivery until a hook lets more hear
    // (detail::listenersVersion): a packed crowd's colliders each sit in several pairs that nobody hears,
    // and looking through their components for every pair cost more than the rest of delivery. A side
    // remembered as hearing is asked again component by component as it is called.
    uint32_t SideHooks(const Collider* self, const RigidBody* body);
    void ForgetSideHooks();

    std::vector<Pair> pairs_;
    std::vector<Point> points_;
    std::vector<Order> order_, sortRoom_;
    std::vector<Key> active_, nextActive_;
    Contact scratch_;
    uint64_t stamp_ = 0;            // colliders' remembered hooks of another stamp are stale
    uint64_t heardAt_ = 0;          // listenersVersion when the entries were last forgotten
    size_t cursor_ = 0;             // where delivery is in order_
    bool hooksRan_ = false;         // a hook has run in this delivery
};

} // namespace engine::detail

// Collects the touching collider pairs of a physics step from Bullet's contact manifolds and turns them into
// trigger and contact events after the step, tracking which pairs were already touching. Used by PhysicsWorld.
#pragma once

#include "engine/core/Contact.h"
#include "engine/physics/detail/IslandSolver.h"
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
    uint32_t bits = 0;  // the caller's, carried along
};
// Sorts by key, lowest first, equal keys in the order they came: a counting pass for each 11 bits in which the
// keys differ (two or three passes for a crowd's ids), where a comparison sort of a 2,000-guy crowd's 7,000
// pairs cost as much as building them. `scratch` is room to work in, grown as needed.
void SortByKey(std::vector<KeyedIndex>& items, std::vector<KeyedIndex>& scratch);

// Watching the step's gathering of manifolds for the islands (IslandSolver::Watch), it takes each manifold's
// pairs there, where the manifold and its bodies were just read, instead of in a walk of its own after the
// step, when a crowd's thousands of manifolds have long left the caches.
class ContactTracker final : public IslandSolver::Watcher {
public:
    // Every manifold of the step: the pairs, and which touch. What a contact tells (its points, the bodies'
    // velocities) is copied from the manifolds only for the pairs delivered before the first hook runs, and for
    // all the rest as it does, so hooks may change the world freely; a crowd whose pairs nobody hears copies
    // none. The pairs are those seen as the step gathered its manifolds, or, where no gathering since the last
    // Collect saw them (a step too short to step), those of a walk over the dispatcher's manifolds now.
    // `manifoldRoom` is how many manifolds the dispatcher can hold: the lists keep room for a pair and two
    // points of each, so they grow as the dispatcher's pools do, not with each new largest count of a crowd.
    void Collect(btDispatcher& dispatcher, int manifoldRoom);
    void Gathering(const btDispatcher& dispatcher, int room) override;
    void Seen(const btPersistentManifold& m) override { AddManifoldPairs(m); }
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
    // One side of a manifold's pair: its collider, that collider's id and remembered hooks, its body.
    struct Side {
        Collider* collider;
        uint64_t id;
        HeardHooks* heard;
        RigidBody* body;
    };
    struct Pair {
        Collider* lo;
        Collider* hi;
        RigidBody* loBody;
        RigidBody* hiBody;
        HeardHooks* loHeard;
        HeardHooks* hiHeard;
        const btPersistentManifold* manifold;  // read until the first hook of the delivery runs
        Vec3 loVelocity{0}, hiVelocity{0};     // from here on, once filled
        uint32_t firstPoint = 0, pointCount = 0;
        uint8_t pointMask = 0;  // the manifold's points of this pair
        bool aIsLo;             // the manifold's first body holds the lower-id collider
        bool trigger;
        // Whether a point is close enough to begin the pair; -1 until asked, which only a pair not already
        // touching is: a settled pile's pairs go on without their points being read.
        int8_t touching;
        bool filled = false;
    };
    // A pair's place in delivery order, with what decides whether it is delivered (Order::bits): the event
    // hooks either side heard as the pair was collected, and these. Delivery walks these alone past the pairs
    // nobody hears, without a trip to the pair or its sides.
    using Order = KeyedIndex;
    static constexpr uint32_t kDeliver = 1, kBegins = 2, kTrigger = 4;

    void Reserve(size_t manifolds);
    // Empties the lists, with room for `manifolds`, before the first manifold's pairs; Walk then takes the
    // pairs of every manifold the dispatcher holds.
    void Begin(size_t manifolds);
    void Walk(btDispatcher& dispatcher, int manifoldRoom);
    void AddManifoldPairs(const btPersistentManifold& m);
    // x on the manifold's first body, y on its second; `pointMask` its points of theirs.
    void AddPair(const Side& x, const Side& y, const btPersistentManifold& m, uint8_t pointMask, bool trigger,
                 int8_t touching);
    static bool Touching(const Pair& p);
    void DeliverSide(Pair& p, bool fromLo, bool begins);
    // Forgets the remembered hooks if more may hear than when they were found.
    void RefreshSideHooks();
    // Copies the pair's points and velocities from its manifold; FillRest does so for every pair still to be
    // delivered from `order_[from]` on.
    void Fill(Pair& p);
    void FillRest(size_t from);
    // The hooks of the components that would hear a pair on `self`'s side (its object's, then its body's
    // object's when that is another), remembered in `heard` (its tag, or its state in a body of several)
    // until something lets more hear (detail::listenersVersion), across steps: a packed crowd's colliders
    // each sit in several pairs that nobody hears, and looking through their components for every pair cost
    // more than the rest of delivery. What is remembered may hear more than is left (a hook muted, a
    // component destroyed): a side remembered as hearing is asked again component by component as it is
    // called, and one that then has nobody for a hook is remembered without it.
    uint32_t SideHooks(HeardHooks& heard, const Collider* self, const RigidBody* body) {
        return heard.stamp == stamp_ ? heard.hooks : FindSideHooks(heard, self, body);
    }
    uint32_t FindSideHooks(HeardHooks& heard, const Collider* self, const RigidBody* body);
    void ForgetSideHooks();

    std::vector<Pair> pairs_;
    std::vector<Point> points_;
    std::vector<Order> order_, sortRoom_;
    std::vector<Key> active_, nextActive_;
    Contact scratch_;
    uint64_t stamp_ = 0;            // colliders' remembered hooks of another stamp are stale
    uint64_t heardAt_ = 0;          // listenersVersion when the entries were last forgotten (stamp_ 0: never)
    uint64_t collectStamp_ = 0;     // stamp_ as the pairs were collected: their Order bits hold while it does
    size_t cursor_ = 0;             // where delivery is in order_
    bool hooksRan_ = false;         // a hook has run in this delivery
    bool gathered_ = false;         // the pairs were seen as a step gathered its manifolds, since the last Collect
};

} // namespace engine::detail

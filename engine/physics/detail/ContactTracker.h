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

class ContactTracker {
public:
    // Reads every manifold of the step; copies all that delivery needs, so hooks may change the world freely.
    void Collect(btDispatcher& dispatcher);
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
        Vec3 loVelocity, hiVelocity;
        uint32_t firstPoint, pointCount;
        bool trigger;
        bool touching;
        bool deliver = false;
        bool begins = false;
    };
    struct Order {
        Key key;
        uint32_t index;
    };

    void AddManifoldPairs(const btPersistentManifold& m);
    void DeliverSide(const Pair& p, bool fromLo, bool begins);

    std::vector<Pair> pairs_;
    std::vector<Point> points_;
    std::vector<Order> order_;
    std::vector<Key> active_, nextActive_;
    Contact scratch_;
};

} // namespace engine::detail

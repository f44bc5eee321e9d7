// Bullet's collision dispatcher with pools that grow: Bullet keeps manifolds and collision algorithms in
// fixed pools (4,096 each by default) and takes every one past them from the heap, and frees it again, so a
// packed crowd, whose pairs come and go every step, allocates every step. Here a full pool gets a sibling
// twice its size, kept until the dispatcher goes, so once a crowd has reached its largest the steps allocate
// nothing; the list of live manifolds keeps room for as many as the pools hold. Pairs with a trigger side get
// a cheaper narrowphase of their own (TriggerOverlap), and solid pairs of a capsule and a box an exact one
// (CapsuleBoxCollision). Its walk over the step's pairs is Bullet's, fetching the pairs further on ahead. Only
// engine/physics uses this.
//   btDefaultCollisionConfiguration config;
//   detail::PooledDispatcher dispatcher(&config);
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <LinearMath/btPoolAllocator.h>

#include <memory>
#include <vector>

namespace engine::detail {

class PooledDispatcher final : public btCollisionDispatcher {
public:
    explicit PooledDispatcher(btCollisionConfiguration* config);
    ~PooledDispatcher() override;
    PooledDispatcher(const PooledDispatcher&) = delete;
    PooledDispatcher& operator=(const PooledDispatcher&) = delete;

    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void* allocateCollisionAlgorithm(int size) override;
    void freeCollisionAlgorithm(void* ptr) override;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared, ebtDispatcherQueryType query) override;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info, btDispatcher* dispatcher) override;

    // Elements the pools can hold, and manifolds the list of live ones holds without growing; for tests (and
    // for lists that hold one entry per manifold).
    int ManifoldCapacity() const { return manifolds_.Capacity(); }
    int AlgorithmCapacity() const { return algorithms_.Capacity(); }
    int ManifoldListRoom() const { return m_manifoldsPtr.capacity(); }

private:
    class Pools {
    public:
        explicit Pools(btPoolAllocator* first) : first_(first) {}
        btPoolAllocator* WithRoom();             // a pool with a free element, a new one when all are full
        btPoolAllocator* Owner(void* p) const;   // the pool an element came from, or null
        int ElementSize() const { return first_->getElementSize(); }
        int Capacity() const;

    private:
        btPoolAllocator* first_;                          // the configuration's own
        std::vector<std::unique_ptr<btPoolAllocator>> more_;
    };

    Pools manifolds_, algorithms_;
    btManifoldArray fetchScratch_;  // a pair's manifolds, as the walk fetches them ahead; keeps its room
};

} // namespace engine::detail

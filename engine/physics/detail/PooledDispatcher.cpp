#include "engine/physics/detail/PooledDispatcher.h"

#include "engine/physics/detail/CapsuleBoxCollision.h"
#include "engine/physics/detail/TriggerOverlap.h"

#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>

#include <new>

namespace engine::detail {

btPoolAllocator* PooledDispatcher::Pools::WithRoom() {
    if (first_->getFreeCount() > 0) return first_;
    for (const auto& pool : more_)
        if (pool->getFreeCount() > 0) return pool.get();
    const int size = more_.empty() ? first_->getMaxCount() : more_.back()->getMaxCount();
    more_.push_back(std::make_unique<btPoolAllocator>(first_->getElementSize(), 2 * size));
    return more_.back().get();
}

btPoolAllocator* PooledDispatcher::Pools::Owner(void* p) const {
    if (first_->validPtr(p)) return first_;
    for (const auto& pool : more_)
        if (pool->validPtr(p)) return pool.get();
    return nullptr;
}

int PooledDispatcher::Pools::Capacity() const {
    int n = first_->getMaxCount();
    for (const auto& pool : more_) n += pool->getMaxCount();
    return n;
}

PooledDispatcher::PooledDispatcher(btCollisionConfiguration* config)
    : btCollisionDispatcher(config), manifolds_(m_persistentManifoldPoolAllocator), algorithms_(m_collisionAlgorithmPoolAllocator) {}

// The world has given every manifold and algorithm back by now; the grown pools go with their owners.
PooledDispatcher::~PooledDispatcher() = default;

btPersistentManifold* PooledDispatcher::getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) {
    // The base class takes its manifold from the pool it is pointed at, and from the heap only when that is full.
    m_persistentManifoldPoolAllocator = manifolds_.WithRoom();
    // The list of live manifolds holds as many as the pools, so it grows with them, not at the odd new
    // largest count of a crowd in play.
    const int capacity = manifolds_.Capacity();
    if (m_manifoldsPtr.capacity() < capacity) m_manifoldsPtr.reserve(capacity);
    return btCollisionDispatcher::getNewManifold(b0, b1);
}

void PooledDispatcher::releaseManifold(btPersistentManifold* manifold) {
    // Pointed at the manifold's own pool, the base class gives it back there (or to the heap if it came from there).
    if (btPoolAllocator* owner = manifolds_.Owner(manifold)) m_persistentManifoldPoolAllocator = owner;
    btCollisionDispatcher::releaseManifold(manifold);
}

void* PooledDispatcher::allocateCollisionAlgorithm(int size) {
    if (size > algorithms_.ElementSize()) return btAlignedAlloc(size_t(size), 16);
    return algorithms_.WithRoom()->allocate(size);
}

void PooledDispatcher::freeCollisionAlgorithm(void* ptr) {
    if (btPoolAllocator* owner = algorithms_.Owner(ptr)) owner->freeMemory(ptr);
    else btAlignedFree(ptr);
}

btCollisionAlgorithm* PooledDispatcher::findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                                     btPersistentManifold* shared, ebtDispatcherQueryType query) {
    // A pair of its own (not a compound's child sharing a manifold) that only needs to know it touches.
    if (query == BT_CONTACT_POINT_ALGORITHMS && !shared) {
        btCollisionAlgorithmConstructionInfo ci;
        ci.m_dispatcher1 = this;
        if (TriggerOverlap::Serves(a, b)) return new (allocateCollisionAlgorithm(int(sizeof(TriggerOverlap)))) TriggerOverlap(ci);
        // Exact closest points instead of GJK and EPA, for the commonest solid pair of a crowd at a wall.
        if (CapsuleBoxCollision::Serves(a, b))
            return new (allocateCollisionAlgorithm(int(sizeof(CapsuleBoxCollision)))) CapsuleBoxCollision(ci);
    }
    return btCollisionDispatcher::findAlgorithm(a, b, shared, query);
}

} // namespace engine::detail

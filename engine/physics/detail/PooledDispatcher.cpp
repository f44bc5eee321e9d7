#include "engine/physics/detail/PooledDispatcher.h"

#include "engine/physics/detail/CapsuleBoxCollision.h"
#include "engine/physics/detail/FetchAhead.h"
#include "engine/physics/detail/TriggerOverlap.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>

#include <new>

namespace engine::detail {

namespace {

// Bullet's callback for its walk over the pairs (each to the near callback), fetching the pairs further on
// ahead. A pair leads to its proxies and its collision algorithm, they to the objects and the manifold, and the
// objects to their shapes: each a wait on memory that the rest of a crowd's frame has left behind, in an order
// (the pairs') that their places in the pools do not follow once pairs have come and gone for a while. Each
// stage reads only what the one before fetched.
class FetchingPairWalk final : public btOverlapCallback {
public:
    FetchingPairWalk(btOverlappingPairCache& pairs, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info,
                     btManifoldArray& scratch)
        : pairs_(pairs), dispatcher_(dispatcher), info_(info), manifolds_(scratch) {}

    bool processOverlap(btBroadphasePair& pair) override {
        // Ahead in the cache's array, among the pairs still in it: the walk takes them in that order (but for
        // Bullet's sorted walk, whose next pairs these are not; they are then fetched for nothing).
        const btBroadphasePair* first = pairs_.getOverlappingPairArrayPtr();
        const ptrdiff_t left = first ? first + pairs_.getNumOverlappingPairs() - &pair : 0;
        if (left > 0 && &pair >= first) {
            if (left > kPairsAhead) __builtin_prefetch(&pair + kPairsAhead);
            if (left > kAlgorithmAhead) FetchAlgorithm((&pair)[kAlgorithmAhead]);
            if (left > 3 * kStride) FetchPair((&pair)[3 * kStride]);
            if (left > 2 * kStride) FetchObjectsAndManifold((&pair)[2 * kStride]);
            if (left > kStride) FetchShapes((&pair)[kStride]);
        }
        dispatcher_.getNearCallback()(pair, dispatcher_, info_);
        return false;
    }

private:
    static constexpr ptrdiff_t kStride = 4;
    // The algorithm, whose manifold is read from it in a virtual call, farther ahead: pairs apart pass in a
    // few dozen instructions, and a closer fetch left that call waiting.
    static constexpr ptrdiff_t kAlgorithmAhead = 8 * kStride;
    // The pairs themselves lie in order, but the walk's other reads leave them behind.
    static constexpr ptrdiff_t kPairsAhead = 16 * kStride;

    static void FetchAlgorithm(const btBroadphasePair& p) {
        if (p.m_algorithm) PrefetchRange<128>(p.m_algorithm);
    }
    static void FetchPair(const btBroadphasePair& p) {
        PrefetchRange<sizeof(btBroadphaseProxy)>(p.m_pProxy0);
        PrefetchRange<sizeof(btBroadphaseProxy)>(p.m_pProxy1);
    }
    // Only for a pair with an algorithm: most without one are apart and read no further than their proxies.
    void FetchObjectsAndManifold(const btBroadphasePair& p) {
        if (!p.m_algorithm) return;
        BulletLines::Object(static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject));
        BulletLines::Object(static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject));
        manifolds_.resize(0);
        p.m_algorithm->getAllContactManifolds(manifolds_);
        if (manifolds_.size()) BulletLines::Manifold(manifolds_[0]);
    }
    static void FetchShapes(const btBroadphasePair& p) {
        if (!p.m_algorithm) return;
        PrefetchRange<64>(static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject)->getCollisionShape());
        PrefetchRange<64>(static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject)->getCollisionShape());
    }

    btOverlappingPairCache& pairs_;
    btCollisionDispatcher& dispatcher_;
    const btDispatcherInfo& info_;
    btManifoldArray& manifolds_;
};

} // namespace

void PooledDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info, btDispatcher* dispatcher) {
    FetchingPairWalk walk(*pairs, *this, info, fetchScratch_);
    pairs->processAllOverlappingPairs(&walk, dispatcher, info);
}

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

// Bullet's dynamic-tree broadphase, whose proxies move between its two trees without the heap. Bullet keeps
// proxies that have not moved for two steps (static objects, sleeping bodies) in a tree of their own and
// moves them back when they move again; each move frees the proxy's leaf and its parent node and takes two
// fresh ones from the heap for the other tree, so every body that falls asleep and every sleeping one that
// wakes (a tower piece the crowd reaches) allocates in the middle of play. Here a move carries its nodes
// across: the leaf goes into the other tree where Bullet's insertion puts it, with the same volumes, and the
// stage lists, the new pairs and the clean-up of pairs that came apart are Bullet's, so the trees hold what
// Bullet's would. The few moves that need a node more than they free (into a tree that is not empty, out of
// one left empty) take spare nodes, topped up as proxies are made. Only engine/physics uses this.
//   detail::ProxyPairCache cache;
//   detail::PooledDbvtBroadphase broadphase(&cache);
#pragma once

#include "engine/physics/detail/ProxyPairCache.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace engine::detail {

class PooledDbvtBroadphase final : public btDbvtBroadphase {
public:
    explicit PooledDbvtBroadphase(btOverlappingPairCache* cache)
        : btDbvtBroadphase(cache), proxyPairs_(dynamic_cast<ProxyPairCache*>(cache)) {
        found_.reserve(ProxyPairCache::kBatchRoom);
    }
    ~PooledDbvtBroadphase() override;
    PooledDbvtBroadphase(const PooledDbvtBroadphase&) = delete;
    PooledDbvtBroadphase& operator=(const PooledDbvtBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // Nodes kept for moves, for tests.
    int SpareNodes() const { return spareCount_; }

private:
    void Collide(btDispatcher* dispatcher);
    btDbvtNode* Move(btDbvt& from, btDbvtNode* leaf, btDbvt& to, const btDbvtVolume& volume);
    void CollideWithTrees(btDbvtProxy* proxy);
    btDbvtNode* Take();
    void Give(btDbvtNode* node);

    ProxyPairCache* proxyPairs_;  // the pair cache when it takes found pairs in a batch
    std::vector<ProxyPairCache::Found> found_;  // pairs found for a proxy that moved, in Bullet's order
    btDbvtNode* spare_ = nullptr;  // linked through their parent pointers
    int spareCount_ = 0;
};

} // namespace engine::detail

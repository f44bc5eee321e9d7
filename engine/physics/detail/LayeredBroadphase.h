// The physics world's broadphase: Bullet's dynamic-tree broadphase for everything, except objects of a layer
// that the collision matrix keeps from colliding with itself (fired guys, dead guys), which live in a tree
// per layer of their own. Such a tree is never tested against itself, only against the main broadphase's
// trees and the other layers' trees it may collide with, so a crowd of them packed together (a gate's
// spawn flying as one blob) costs a tree update per object instead of a box test per neighbour. Pairs, the
// pair cache (one that knows each proxy's partners) and its filter stay Bullet's; queries visit every tree.
// The main broadphase is Bullet's as well, save that a body falling asleep or waking moves between its trees
// without the heap (PooledDbvtBroadphase). An object in no filter group is in no tree. Only engine/physics uses this.
//   detail::LayeredBroadphase broadphase;
//   btDiscreteDynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include "engine/physics/detail/PooledDbvtBroadphase.h"
#include "engine/physics/detail/ProxyPairCache.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine::detail {

class LayeredBroadphase final : public btBroadphaseInterface {
public:
    LayeredBroadphase() : main_(&pairs_) { found_.reserve(ProxyPairCache::kBatchRoom); }
    ~LayeredBroadphase() override;
    LayeredBroadphase(const LayeredBroadphase&) = delete;
    LayeredBroadphase& operator=(const LayeredBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    // The queries above, skipping the trees of layers outside `layers` (one bit per layer); the main
    // broadphase is searched whole. A ray or box that only wants some layers then never walks a crowd's tree.
    // A tree is still searched for a layer of colliders noted on one of its objects (a body's collider on a
    // child object of another layer), so queries that filter by the collider's layer miss nothing.
    void RayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                 const btVector3& aabbMax, uint32_t layers);
    void AabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback, uint32_t layers);
    void NoteColliderLayers(btBroadphaseProxy* proxy, uint32_t layers);
    // Whether a proxy of a dbvt broadphase (this one or Bullet's) is a layer tree's whose object's shape is a box,
    // a sphere or a capsule, known without reading the object.
    static bool HoldsPrimitive(const btBroadphaseProxy& proxy);
    // A box, a sphere or a capsule: a shape centred on its object's origin, whose bounding sphere there is no
    // larger than half the diagonal of any box around it.
    static bool IsPrimitive(int shapeType) {
        return shapeType == BOX_SHAPE_PROXYTYPE || shapeType == SPHERE_SHAPE_PROXYTYPE || shapeType == CAPSULE_SHAPE_PROXYTYPE;
    }
    // Whether AabbTest over `box` and `layers` would report `proxy`: its leaf meets the box in a tree searched.
    bool Finds(const btBroadphaseProxy* proxy, const btDbvtVolume& box, uint32_t layers) const;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return main_.getOverlappingPairCache(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return main_.getOverlappingPairCache(); }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;
    void printStats() override {}

    // Objects in the per-layer trees, for tests.
    int LayeredCount() const;

private:
    static constexpr int kLayers = 32;
    struct Layer {
        Layer();
        btDbvt tree;
        int masks = 0;  // every filter mask of its objects so far: which layers it may pair with
        int groups = 0;  // every filter group of its objects so far (its own layer's, as made)
        uint32_t colliderLayers = 0;  // every collider layer noted on its objects so far
    };

    ProxyPairCache pairs_;  // before the broadphase, which uses it to the end
    PooledDbvtBroadphase main_;  // Bullet's, moving proxies between its trees without the heap
    std::array<Layer, kLayers> layers_;
    int mainGroups_ = 0;  // every filter group of the main broadphase's objects so far
    int treeless_ = 0;    // proxies in no filter group, kept in no tree
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
    btAlignedObjectArray<btDbvt::sStkNN> pairStack_;
    std::vector<ProxyPairCache::Found> found_;  // a batch of the layers' pairs found, to be added
};

} // namespace engine::detail

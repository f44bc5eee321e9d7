// What the engine's own narrowphase algorithms share: one persistent manifold of their own, made at the pair's
// first step and handed back with the algorithm, and no time of impact (the world's own sweeps handle fast
// bodies). Only engine/physics uses this.
//   class MyPairs final : public OwnManifoldAlgorithm { ... result->setPersistentManifold(Manifold(a, b)); ... };
#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace engine::detail {

class OwnManifoldAlgorithm : public btCollisionAlgorithm {
public:
    explicit OwnManifoldAlgorithm(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
    ~OwnManifoldAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }
    OwnManifoldAlgorithm(const OwnManifoldAlgorithm&) = delete;
    OwnManifoldAlgorithm& operator=(const OwnManifoldAlgorithm&) = delete;

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

protected:
    // The pair's manifold, made on first use with `first` as its body 0.
    btPersistentManifold* Manifold(const btCollisionObject* first, const btCollisionObject* second) {
        if (!manifold_) manifold_ = m_dispatcher->getNewManifold(first, second);
        return manifold_;
    }

private:
    btPersistentManifold* manifold_ = nullptr;
};

} // namespace engine::detail

// Bullet's discrete dynamics world whose bodies know where they stand in its list of moving bodies, so that
// removing one is a swap with the last entry instead of a search of the whole list. Bullet's own removal swaps
// with the last entry as well, so the list keeps exactly the order it would have had and a step gives the
// same results to the bit. The index lives in each body's third user index (`getUserIndex3`), which nothing
// else in the engine uses. Removing an object leaves the clean of its pairs to its proxy's removal, which does
// it anyway (see ProxyPairCache::LeaveCleanToRemoval). Only engine/physics uses this.
//   detail::IndexedDynamicsWorld dynamics(&dispatcher, &broadphase, &solver, &config);
//   dynamics.addRigidBody(body, group, mask);  ...  dynamics.removeRigidBody(body);  // no search
#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace engine::detail {

class IndexedDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;

private:
    void NoteAdded(btRigidBody* body, int before);
    void RemoveObject(btCollisionObject* object);
};

} // namespace engine::detail

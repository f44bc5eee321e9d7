#include "engine/physics/detail/IndexedDynamicsWorld.h"

#include "engine/physics/detail/ProxyPairCache.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine::detail {

void IndexedDynamicsWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    NoteAdded(body, before);
}

void IndexedDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NoteAdded(body, before);
}

void IndexedDynamicsWorld::NoteAdded(btRigidBody* body, int before) {
    // Bullet lists only bodies that are not static when added (and only those with a shape).
    const int size = m_nonStaticRigidBodies.size();
    body->setUserIndex3(size > before && m_nonStaticRigidBodies[size - 1] == body ? size - 1 : -1);
}

void IndexedDynamicsWorld::removeRigidBody(btRigidBody* body) {
    btAlignedObjectArray<btRigidBody*>& list = m_nonStaticRigidBodies;
    const int at = body->getUserIndex3();
    if (at >= 0 && at < list.size() && list[at] == body) {
        const int last = list.size() - 1;
        list.swap(at, last);
        list.pop_back();
        if (at < last) list[at]->setUserIndex3(at);
    } else {
        // Not listed, or listed by someone who bypassed the index: Bullet's own search and swap.
        list.remove(body);
    }
    body->setUserIndex3(-1);
    RemoveObject(body);
}

void IndexedDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    // As Bullet's dynamics world does: a body leaves its list as well.
    if (btRigidBody* body = btRigidBody::upcast(object)) removeRigidBody(body);
    else RemoveObject(object);
}

void IndexedDynamicsWorld::RemoveObject(btCollisionObject* object) {
    auto* cache = dynamic_cast<ProxyPairCache*>(getBroadphase()->getOverlappingPairCache());
    if (cache) cache->LeaveCleanToRemoval(object->getBroadphaseHandle());
    btCollisionWorld::removeCollisionObject(object);
    if (cache) cache->LeaveCleanToRemoval(nullptr);
}

} // namespace engine::detail

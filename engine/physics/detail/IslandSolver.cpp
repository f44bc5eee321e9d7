#include "engine/physics/detail/IslandSolver.h"

#include "engine/physics/detail/FetchAhead.h"
#include "engine/physics/detail/GrowAhead.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btConstraintSolver.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine::detail {

namespace {

// A manifold's island: its first body's, unless that one is static (no island), then its second's.
int IslandOf(const btPersistentManifold* m) {
    const int tag = m->getBody0()->getIslandTag();
    return tag >= 0 ? tag : m->getBody1()->getIslandTag();
}

using ManifoldKey = IslandSolver::ManifoldKey;

struct ByIsland {
    bool operator()(const ManifoldKey& a, const ManifoldKey& b) const { return a.island < b.island; }
};

// By island, then by the bodies' pair ids: the order Bullet keeps when asked for deterministic pairs.
struct ByIslandAndIds {
    bool operator()(const ManifoldKey& a, const ManifoldKey& b) const {
        if (a.island != b.island) return a.island < b.island;
        if (a.id0 != b.id0) return a.id0 < b.id0;
        return a.id1 < b.id1;
    }
};

// A joint's island: its first body's, or its second's where the first is static.
int IslandOf(const btTypedConstraint* c) {
    const int tag = c->getRigidBodyA().getIslandTag();
    return tag >= 0 ? tag : c->getRigidBodyB().getIslandTag();
}

struct JointsByIsland {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const { return IslandOf(a) < IslandOf(b); }
};

} // namespace

bool IslandSolver::SolveAlone(btCollisionObject& object, const btContactSolverInfo& info) {
    btRigidBody* body = btRigidBody::upcast(&object);
    if (!body || body->isKinematicObject() || !body->getInvMass()) return false;
    // The sequential-impulse solver's sums for a body no row touches, in its order: the forces' impulses (and
    // the gyroscopic terms the body asks for) added to the velocities it copied, whose changes stay zero.
    const btScalar dt = info.m_timeStep;
    const btVector3 force = body->getTotalForce() * body->getInvMass() * dt;
    btVector3 torque = body->getTotalTorque() * body->getInvInertiaTensorWorld() * dt;
    const int flags = body->getFlags();
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
        torque -= body->computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) * body->getInvInertiaTensorWorld() * dt;
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD) torque += body->computeGyroscopicImpulseImplicit_World(dt);
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY) torque += body->computeGyroscopicImpulseImplicit_Body(dt);
    const btVector3 unchanged(0, 0, 0);
    body->setLinearVelocity((body->getLinearVelocity() + unchanged) + force);
    body->setAngularVelocity((body->getAngularVelocity() + unchanged) + torque);
    if (info.m_splitImpulse) body->setWorldTransform(btTransform(body->getWorldTransform()));  // its pose, as written back
    body->setCompanionId(-1);
    return true;
}

void IslandSolver::SortJoints(const btAlignedObjectArray<btTypedConstraint*>& joints, btAlignedObjectArray<btTypedConstraint*>& sorted) {
    sorted.resize(joints.size());
    for (int i = 0; i < joints.size(); ++i) sorted[i] = joints[i];
    sorted.quickSort(JointsByIsland());
}

IslandSolver::ManifoldKey IslandSolver::KeyOf(btPersistentManifold* m, bool byIds) {
    return {IslandOf(m), byIds ? m->getBody0()->getBroadphaseHandle()->m_uniqueId : 0,
            byIds ? m->getBody1()->getBroadphaseHandle()->m_uniqueId : 0, m};
}

void IslandSolver::SortManifolds(btAlignedObjectArray<btPersistentManifold*>& manifolds, btAlignedObjectArray<ManifoldKey>& keys, bool byIds) {
    const int n = manifolds.size();
    keys.resize(n);
    for (int i = 0; i < n; ++i) keys[i] = KeyOf(manifolds[i], byIds);
    SortKeys(keys, manifolds, byIds);
}

void IslandSolver::SortKeys(btAlignedObjectArray<ManifoldKey>& keys, btAlignedObjectArray<btPersistentManifold*>& manifolds, bool byIds) {
    if (byIds) keys.quickSort(ByIslandAndIds());
    else keys.quickSort(ByIsland());
    const int n = keys.size();
    manifolds.resize(n);
    for (int i = 0; i < n; ++i) manifolds[i] = keys[i].manifold;
}

void IslandSolver::Reserve(int objects, int manifolds) {
    GrowAhead(islandBodies_, objects);
    GrowAhead(batchBodies_, objects);
    manifoldRoom_ = manifolds;
    GrowAhead(islandManifolds_, manifolds);
    GrowAhead(manifoldKeys_, manifolds);
    GrowAhead(batchManifolds_, manifolds);
}

void IslandSolver::Solve(btSimulationIslandManager& islands, btCollisionWorld& world, btConstraintSolver& solver, btContactSolverInfo& info,
                         btTypedConstraint** constraints, int numConstraints, btIDebugDraw* debugDrawer) {
    solver_ = &solver;
    sequentialImpulse_ = solver.getSolverType() == BT_SEQUENTIAL_IMPULSE_SOLVER;
    jointCursor_ = 0;
    info_ = &info;
    dispatcher_ = world.getDispatcher();
    debugDrawer_ = debugDrawer;
    constraints_ = constraints;
    numConstraints_ = numConstraints;
    GrowAhead(batchConstraints_, numConstraints);
    batchBodies_.resize(0);
    batchManifolds_.resize(0);
    batchConstraints_.resize(0);

    solver.prepareSolve(world.getNumCollisionObjects(), dispatcher_->getNumManifolds());
    UpdateSleeping(islands, world);
    GatherManifolds(islands, world);
    ProcessIslands(islands, world);
    SolveBatch();
    solver.allSolved(info, debugDrawer);
}

// An island of which no object is awake (or kept awake) goes to sleep whole; one with any awake object wakes
// its sleeping ones, which then count time towards sleep afresh.
void IslandSolver::UpdateSleeping(btSimulationIslandManager& islands, btCollisionWorld& world) {
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    btUnionFind& find = islands.getUnionFind();
    find.sortIslands();
    const int n = find.getNumElements();
    for (int start = 0, end = 0; start < n; start = end) {
        const int id = find.getElement(start).m_id;
        for (end = start + 1; end < n && find.getElement(end).m_id == id; ++end) {}
        bool allSleeping = true;
        for (int k = start; k < end && allSleeping; ++k) {
            const btCollisionObject* o = objects[find.getElement(k).m_sz];
            const int state = o->getActivationState();
            if (o->getIslandTag() == id && (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION)) allSleeping = false;
        }
        for (int k = start; k < end; ++k) {
            btCollisionObject* o = objects[find.getElement(k).m_sz];
            if (o->getIslandTag() != id) continue;
            if (allSleeping) {
                o->setActivationState(ISLAND_SLEEPING);
            } else if (o->getActivationState() == ISLAND_SLEEPING) {
                o->setActivationState(WANTS_DEACTIVATION);
                o->setDeactivationTime(0);
            }
        }
    }
}

// The manifolds with an awake side; an awake kinematic side wakes the other. In the dispatcher's order, as
// a wake-up changes what the manifolds after it see.
void IslandSolver::GatherManifolds(btSimulationIslandManager& islands, btCollisionWorld& world) {
    islandManifolds_.resize(0);
    manifoldKeys_.resize(0);
    const bool withPointsOnly = world.getDispatchInfo().m_deterministicOverlappingPairs;
    const bool split = islands.getSplitIslands();
    const int count = dispatcher_->getNumManifolds();
    btPersistentManifold* const* all = count ? dispatcher_->getInternalManifoldPointer() : nullptr;
    if (watcher_) watcher_->Gathering(*dispatcher_, manifoldRoom_);
    for (int i = 0; i < count; ++i) {
        // The manifolds lie scattered over their pools, each leading to its two bodies: those further on are
        // fetched ahead, then their bodies' ids and activation (and user pointers, and where those lead, for
        // the watcher).
        if (i + 4 * int(kFetchStride) < count) BulletLines::ManifoldBodies(all[i + 4 * kFetchStride]);
        if (i + 2 * int(kFetchStride) < count) {
            BulletLines::Ids(all[i + 2 * kFetchStride]->getBody0());
            BulletLines::Ids(all[i + 2 * kFetchStride]->getBody1());
            if (watcher_) {
                BulletLines::UserPointer(all[i + 2 * kFetchStride]->getBody0());
                BulletLines::UserPointer(all[i + 2 * kFetchStride]->getBody1());
            }
        }
        if (watcher_ && i + int(kFetchStride) < count) {
            __builtin_prefetch(all[i + kFetchStride]->getBody0()->getUserPointer());
            __builtin_prefetch(all[i + kFetchStride]->getBody1()->getUserPointer());
        }
        btPersistentManifold* m = all[i];
        if (watcher_ && m->getNumContacts() > 0) watcher_->Seen(*m);
        if (withPointsOnly && m->getNumContacts() == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
        if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse()) b->activate();
        if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse()) a->activate();
        // Keyed for the sort by island here, while the manifold and its bodies are at hand (in a crowd, a
        // second walk over thousands of manifolds found them gone from the caches).
        if (split && dispatcher_->needsResponse(a, b)) manifoldKeys_.push_back(KeyOf(m, withPointsOnly));
    }
}

void IslandSolver::ProcessIslands(btSimulationIslandManager& islands, btCollisionWorld& world) {
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    if (!islands.getSplitIslands()) {
        Island(objects.size() ? &objects[0] : nullptr, objects.size(), dispatcher_->getInternalManifoldPointer(),
               dispatcher_->getNumManifolds(), -1);
        return;
    }
    // Bullet's own sort, so that manifolds of one island keep Bullet's order among themselves.
    SortKeys(manifoldKeys_, islandManifolds_, world.getDispatchInfo().m_deterministicOverlappingPairs);

    const btUnionFind& find = islands.getUnionFind();
    const int n = find.getNumElements();
    const int numManifolds = islandManifolds_.size();
    int firstManifold = 0;
    for (int start = 0, end = 0; start < n; start = end) {
        const int id = find.getElement(start).m_id;
        bool asleep = true;
        for (end = start; end < n && find.getElement(end).m_id == id; ++end) {
            btCollisionObject* o = objects[find.getElement(end).m_sz];
            islandBodies_.push_back(o);
            if (o->isActive()) asleep = false;
        }
        // The island's manifolds follow the previous island's; an island may have none.
        int own = 0;
        while (firstManifold + own < numManifolds && manifoldKeys_[firstManifold + own].island == id) ++own;
        if (!asleep)
            Island(&islandBodies_[0], islandBodies_.size(), own ? &islandManifolds_[firstManifold] : nullptr, own, id);
        firstManifold += own;
        islandBodies_.resize(0);
    }
}

// One island to the solver, with its joints: at once where batching is off, or added to the batch, which is
// solved once it holds more joints and manifolds than the solver's batch size. Island -1 is the whole world.
void IslandSolver::Island(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds, int islandId) {
    if (islandId < 0) {
        solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, constraints_, numConstraints_, *info_, debugDrawer_, dispatcher_);
        return;
    }
    // The joints are sorted by island and the islands come in the order of their ids, so the island's joints
    // are the run at the cursor, after those of islands with smaller ids (or none, -1, which are never solved).
    while (jointCursor_ < numConstraints_ && IslandOf(constraints_[jointCursor_]) < islandId) ++jointCursor_;
    const int first = jointCursor_;
    int own = 0;
    while (first + own < numConstraints_ && IslandOf(constraints_[first + own]) == islandId) ++own;
    jointCursor_ = first + own;
    btTypedConstraint** joints = own ? constraints_ + first : nullptr;
    // A body with nothing to meet (a flying guy) needs no solving, only its forces: most of a flying crowd.
    if (numBodies == 1 && numManifolds == 0 && own == 0 && sequentialImpulse_ && SolveAlone(*bodies[0], *info_)) return;

    if (info_->m_minimumSolverBatchSize <= 1) {
        solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, joints, own, *info_, debugDrawer_, dispatcher_);
        return;
    }
    for (int i = 0; i < numBodies; ++i) batchBodies_.push_back(bodies[i]);
    for (int i = 0; i < numManifolds; ++i) batchManifolds_.push_back(manifolds[i]);
    for (int i = 0; i < own; ++i) batchConstraints_.push_back(joints[i]);
    if (batchConstraints_.size() + batchManifolds_.size() > info_->m_minimumSolverBatchSize) SolveBatch();
}

void IslandSolver::SolveBatch() {
    solver_->solveGroup(batchBodies_.size() ? &batchBodies_[0] : nullptr, batchBodies_.size(),
                        batchManifolds_.size() ? &batchManifolds_[0] : nullptr, batchManifolds_.size(),
                        batchConstraints_.size() ? &batchConstraints_[0] : nullptr, batchConstraints_.size(), *info_, debugDrawer_,
                        dispatcher_);
    batchBodies_.resize(0);
    batchManifolds_.resize(0);
    batchConstraints_.resize(0);
}

} // namespace engine::detail

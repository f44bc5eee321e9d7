// The dynamics world's hand-over of a step's contacts to the solver: Bullet's split into islands (sleeping
// islands left out, small ones solved in batches), with working lists that the world sizes ahead. Bullet keeps
// those lists inside its island manager and its batching callback, out of reach, and they grow whenever an
// island or the step's contact count passes its largest so far: in a packed crowd that happens in the middle
// of play, long after the last body joined. The islands, their order and the calls to the solver are
// Bullet's, so a step gives the same results to the bit. Only engine/physics uses this.
//   detail::IslandSolver islands;
//   islands.Reserve(world.getNumCollisionObjects(), manifoldBound);   // grows only when short
//   islands.Solve(*world.getSimulationIslandManager(), world, solver, info, constraints, numConstraints, nullptr);
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/ConstraintSolver/btContactSolverInfo.h>
#include <LinearMath/btAlignedObjectArray.h>

class btCollisionWorld;
class btConstraintSolver;
class btIDebugDraw;
class btTypedConstraint;

namespace engine::detail {

class IslandSolver {
public:
    // Told of every manifold with points as a step gathers them for the islands, in the dispatcher's order,
    // while each manifold and its bodies are at hand; a step's manifolds stay as they are from there to its end.
    class Watcher {
    public:
        // Before the first manifold; `room` is how many manifolds the dispatcher can hold.
        virtual void Gathering(const btDispatcher& dispatcher, int room) = 0;
        virtual void Seen(const btPersistentManifold& manifold) = 0;

    protected:
        ~Watcher() = default;
    };
    void Watch(Watcher* watcher) { watcher_ = watcher; }

    // Room for islands of up to `objects` objects and steps of up to `manifolds` manifolds.
    void Reserve(int objects, int manifolds);

    // What Bullet's world does between sorting its joints by island and telling the solver all is solved:
    // wakes and puts islands to sleep, then solves each awake island, its joints being `constraints` (sorted
    // by island) that belong to it.
    void Solve(btSimulationIslandManager& islands, btCollisionWorld& world, btConstraintSolver& solver, btContactSolverInfo& info,
               btTypedConstraint** constraints, int numConstraints, btIDebugDraw* debugDrawer);

    // `joints` into `sorted` in the order of their islands, as Bullet sorts them.
    static void SortJoints(const btAlignedObjectArray<btTypedConstraint*>& joints, btAlignedObjectArray<btTypedConstraint*>& sorted);

    // What a sequential-impulse solver does to a dynamic body that no contact or joint touches, without it: its
    // velocities take the step's forces, to the bit. False, doing nothing, for a static or kinematic object.
    static bool SolveAlone(btCollisionObject& body, const btContactSolverInfo& info);

    // A manifold with what orders it: its island and its bodies' pair ids.
    struct ManifoldKey {
        int island, id0, id1;
        btPersistentManifold* manifold;
    };
    // `manifolds` in the order of their islands (then of their bodies' ids, with `byIds`), each island's run
    // in the order Bullet's own sort leaves it: Bullet's quicksort over keys read once per manifold, which
    // makes the moves its comparisons of the manifolds themselves would make. `keys` is room to work in and
    // ends holding the sorted keys.
    static void SortManifolds(btAlignedObjectArray<btPersistentManifold*>& manifolds, btAlignedObjectArray<ManifoldKey>& keys, bool byIds);
    static ManifoldKey KeyOf(btPersistentManifold* manifold, bool byIds);
    // The keys sorted as SortManifolds sorts them, and `manifolds` set to their manifolds in that order.
    static void SortKeys(btAlignedObjectArray<ManifoldKey>& keys, btAlignedObjectArray<btPersistentManifold*>& manifolds, bool byIds);

    // Room in the lists, for tests: objects, manifolds.
    int ObjectRoom() const { return islandBodies_.capacity(); }
    int ManifoldRoom() const { return islandManifolds_.capacity(); }

private:
    void UpdateSleeping(btSimulationIslandManager& islands, btCollisionWorld& world);
    void GatherManifolds(btSimulationIslandManager& islands, btCollisionWorld& world);
    void ProcessIslands(btSimulationIslandManager& islands, btCollisionWorld& world);
    void Island(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds, int islandId);
    void SolveBatch();

    // The step's setting, for the islands.
    btConstraintSolver* solver_ = nullptr;
    btContactSolverInfo* info_ = nullptr;
    btDispatcher* dispatcher_ = nullptr;
    btIDebugDraw* debugDrawer_ = nullptr;
    btTypedConstraint** constraints_ = nullptr;
    int numConstraints_ = 0;
    Watcher* watcher_ = nullptr;
    int manifoldRoom_ = 0;           // as reserved
    int jointCursor_ = 0;            // the first joint of an island not yet handed over
    bool sequentialImpulse_ = false;  // the solver is Bullet's sequential-impulse one (or built on it)

    btAlignedObjectArray<btPersistentManifold*> islandManifolds_;  // awake manifolds that need a response, by island
    btAlignedObjectArray<ManifoldKey> manifoldKeys_;              // the same, with their islands
    btAlignedObjectArray<btCollisionObject*> islandBodies_;        // the island being handed over
    // Small islands waiting to be solved together.
    btAlignedObjectArray<btCollisionObject*> batchBodies_;
    btAlignedObjectArray<btPersistentManifold*> batchManifolds_;
    btAlignedObjectArray<btTypedConstraint*> batchConstraints_;
};

} // namespace engine::detail

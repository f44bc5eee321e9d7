// The world that knows each body's place in its list removes bodies exactly as Bullet's own does: the same
// list order after every removal, and so the same steps to the bit.
#include "engine/physics/detail/IndexedDynamicsWorld.h"
#include "engine/physics/detail/ProxyPairCache.h"

#include "tests/physics/BareWorld.h"

#include <tuple>

namespace {

// Boxes falling onto a ground, with a static body and a kinematic one among them.
template <class World, class Base = BareWorld<World>>
struct Scene : Base {
    using Base::world;
    btBoxShape groundShape{btVector3(50, 1, 50)}, boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // 0: the ground (static), 1: kinematic, then boxes
    std::vector<bool> in;

    Scene() {
        Make(0, btVector3(0, -1, 0), &groundShape);
        Make(0, btVector3(8, 0.5f, 8), &boxShape);
        bodies.back()->setCollisionFlags(bodies.back()->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        for (int i = 0; i < 40; ++i)
            Make(1, btVector3(btScalar(i % 4) * 1.02f, 0.5f + btScalar(i / 16) * 1.1f, btScalar((i / 4) % 4) * 1.02f),
                 &boxShape);
        for (size_t i = 0; i < bodies.size(); ++i) Add(i);
    }
    ~Scene() {
        for (size_t i = 0; i < bodies.size(); ++i) Remove(i);
    }
    void Make(btScalar mass, const btVector3& at, btCollisionShape* shape) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        in.push_back(false);
    }
    void Add(size_t i) {
        if (in[i]) return;
        world.addRigidBody(bodies[i].get(), 1, -1);
        in[i] = true;
    }
    void Remove(size_t i) {
        if (!in[i]) return;
        world.removeRigidBody(bodies[i].get());
        in[i] = false;
    }
    // The moving-body list and the object list as indices into `bodies`.
    std::vector<int> Listed() {
        std::vector<int> out;
        for (int k = 0; k < world.getNonStaticRigidBodies().size(); ++k) out.push_back(IndexOf(world.getNonStaticRigidBodies()[k]));
        out.push_back(-1);
        for (int k = 0; k < world.getNumCollisionObjects(); ++k) out.push_back(IndexOf(world.getCollisionObjectArray()[k]));
        return out;
    }
    int IndexOf(const btCollisionObject* o) const {
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].get() == o) return int(i);
        return -2;
    }
};

// The same world with the engine's pair cache behind its broadphase, and a sensor among the boxes (an object
// that is no body, as a trigger is).
template <class World>
struct CachedWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    engine::detail::ProxyPairCache cache;
    btDbvtBroadphase broadphase{&cache};
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape sensorShape{1.5f};
    btCollisionObject sensor;

    CachedWorld() {
        sensor.setCollisionShape(&sensorShape);
        sensor.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        sensor.getWorldTransform().setOrigin(btVector3(1.5f, 0.5f, 1.5f));
        world.addCollisionObject(&sensor, 1, -1);
    }
    ~CachedWorld() {
        if (sensor.getBroadphaseHandle()) world.removeCollisionObject(&sensor);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.stepSimulation(0.02f, 0);
    }
};

// What a removal leaves: the manifolds in the dispatcher's order, and the pairs in the cache's order, each
// with whether it still holds an algorithm, as the uids of their objects' proxies.
template <class W>
std::vector<std::tuple<int, int, int>> Left(W& w) {
    std::vector<std::tuple<int, int, int>> out;
    const auto uid = [](const void* o) {  // -2: an object already removed
        const btBroadphaseProxy* proxy = static_cast<const btCollisionObject*>(o)->getBroadphaseHandle();
        return proxy ? proxy->getUid() : -2;
    };
    for (int i = 0; i < w.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        out.emplace_back(uid(m->getBody0()), uid(m->getBody1()), m->getNumContacts());
    }
    out.emplace_back(-1, -1, -1);
    const btBroadphasePairArray& pairs = w.cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        out.emplace_back(pairs[i].m_pProxy0->getUid(), pairs[i].m_pProxy1->getUid(), pairs[i].m_algorithm ? 1 : 0);
    return out;
}

TEST(IndexedDynamicsWorld, RemovalLeavesTheCleanOfPairsToTheProxysRemovalWithTheSameResults) {
    // The pile in contact, behind the engine's pair cache: removals through both of the world's calls, of
    // bodies and of the sensor, must release the same manifolds and algorithms in the same order as Bullet's
    // clean-then-remove, and leave later steps the same to the bit.
    Scene<engine::detail::IndexedDynamicsWorld, CachedWorld<engine::detail::IndexedDynamicsWorld>> mine;
    Scene<btDiscreteDynamicsWorld, CachedWorld<btDiscreteDynamicsWorld>> stock;
    mine.Steps(30);
    stock.Steps(30);
    ASSERT_GT(mine.dispatcher.getNumManifolds(), 20);
    ASSERT_EQ(Left(mine), Left(stock));
    const std::vector<size_t> removed{7, 2, 20, 41, 13};
    for (size_t k = 0; k < removed.size(); ++k) {
        const size_t i = removed[k];
        if (k % 2 == 0) {
            mine.Remove(i);
            stock.Remove(i);
        } else {  // the virtual call a trigger's removal takes
            mine.world.removeCollisionObject(mine.bodies[i].get());
            mine.in[i] = false;
            stock.world.removeCollisionObject(stock.bodies[i].get());
            stock.in[i] = false;
        }
        if (k == 2) {
            mine.world.removeCollisionObject(&mine.sensor);
            stock.world.removeCollisionObject(&stock.sensor);
        }
        ASSERT_EQ(Left(mine), Left(stock)) << "after removal " << k;
        ASSERT_EQ(mine.Listed(), stock.Listed()) << "after removal " << k;
        mine.Steps(3);
        stock.Steps(3);
        ASSERT_EQ(Left(mine), Left(stock)) << "steps after removal " << k;
    }
    // A clean of its own (not a removal's) still drops the algorithms.
    btBroadphaseProxy* proxy = mine.bodies[5]->getBroadphaseHandle();
    mine.cache.cleanProxyFromPairs(proxy, &mine.dispatcher);
    int kept = 0;
    const btBroadphasePairArray& pairs = mine.cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        kept += (pairs[i].m_pProxy0 == proxy || pairs[i].m_pProxy1 == proxy) && pairs[i].m_algorithm ? 1 : 0;
    EXPECT_EQ(kept, 0);
    stock.cache.cleanProxyFromPairs(stock.bodies[5]->getBroadphaseHandle(), &stock.dispatcher);
    mine.Steps(30);
    stock.Steps(30);
    ExpectSamePoses(mine.bodies, stock.bodies);
}

TEST(IndexedDynamicsWorld, RemovesInBulletsOrderAndStepsToTheSameBits) {
    Scene<engine::detail::IndexedDynamicsWorld> mine;
    Scene<btDiscreteDynamicsWorld> stock;
    ASSERT_EQ(mine.Listed(), stock.Listed());
    // Removals from the front, the middle and the end, the static and the kinematic body, re-adds, and one
    // body whose index someone else overwrote; steps between them so the pile is in contact.
    struct Op {
        bool add;
        size_t body;
    };
    const std::vector<Op> ops{{false, 2},  {false, 41}, {false, 20}, {false, 0},  {false, 1}, {true, 20},
                              {false, 3},  {true, 2},   {false, 20}, {false, 30}, {true, 0},  {true, 1},
                              {false, 41}, {false, 12}, {true, 41},  {false, 5},  {false, 6}, {true, 30}};
    for (size_t k = 0; k < ops.size(); ++k) {
        if (k == 10) mine.bodies[12]->setUserIndex3(3);  // a stale index: the removal must still find the body
        if (ops[k].add) {
            mine.Add(ops[k].body);
            stock.Add(ops[k].body);
        } else {
            mine.Remove(ops[k].body);
            stock.Remove(ops[k].body);
        }
        ASSERT_EQ(mine.Listed(), stock.Listed()) << "after operation " << k;
        mine.Steps(5);
        stock.Steps(5);
    }
    mine.Steps(60);
    stock.Steps(60);
    ExpectSamePoses(mine.bodies, stock.bodies);
}

} // namespace

// The world that knows each body's place in its list removes bodies exactly as Bullet's own does: the same
// list order after every removal, and so the same steps to the bit.
#include "engine/physics/detail/IndexedDynamicsWorld.h"

#include "tests/physics/BareWorld.h"

namespace {

// Boxes falling onto a ground, with a static body and a kinematic one among them.
template <class World>
struct Scene : BareWorld<World> {
    using BareWorld<World>::world;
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

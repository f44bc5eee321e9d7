// The solver with arrays reserved ahead solves exactly as Bullet's own, and once a pile has settled its
// arrays stop growing.
#include "engine/physics/detail/PooledSolver.h"

#include "tests/physics/BareWorld.h"

namespace {

// A pile of boxes dropped onto the ground: contacts come as they land and settle.
template <class Solver>
struct Pile : GroundedWorld<btDiscreteDynamicsWorld, Solver> {
    Pile() {
        for (int i = 0; i < 60; ++i)
            this->Drop(this->boxShape, btVector3(btScalar(i % 4) * 1.02f, 0.5f + btScalar(i / 16) * 1.1f,
                                                 btScalar((i / 4) % 4) * 1.02f));
    }
};

TEST(PooledSolver, SolvesAsBulletsOwnAndStopsGrowingOnceThePileSettles) {
    Pile<engine::detail::PooledSolver> mine;
    Pile<btSequentialImpulseConstraintSolver> reference;
    mine.Steps(120);
    reference.Steps(120);
    ExpectSamePoses(mine.bodies, reference.bodies);
    EXPECT_GT(mine.dispatcher.getNumManifolds(), 60);
    const int bodies = mine.solver.BodyRoom(), contacts = mine.solver.ContactRoom(), friction = mine.solver.FrictionRoom();
    EXPECT_GT(contacts, 4 * 60);  // at least a point per box on the ground and between layers, with room to spare
    mine.Steps(200);
    EXPECT_EQ(mine.solver.BodyRoom(), bodies);
    EXPECT_EQ(mine.solver.ContactRoom(), contacts);
    EXPECT_EQ(mine.solver.FrictionRoom(), friction);
}

} // namespace

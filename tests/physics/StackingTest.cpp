// Scenes the game leans on: a tower of stacked pieces that stands, drops into a gap and stands again, and
// runs that repeat step for step.
#include "tests/physics/PhysicsFixture.h"

#include "engine/core/Random.h"
#include "engine/math/Rotation.h"

using namespace engine;
using namespace physics_test;

namespace {

// Both tests run on this fixture, though only the tower test uses its helpers. The repeat test
// builds its own worlds through Trajectory, so that each run starts from nothing.
struct StackingTest : PhysicsTest {
    // Pieces come back lowest first, so an index is also a level. Centres sit at 0.5 + i with a
    // height of 1, which makes neighbours touch without overlapping: piece 0 spans y 0 to 1, piece
    // 1 spans 1 to 2.
    std::vector<SceneObject*> Tower(int pieces, Vec3 base = {0, 0, 0}) {
        std::vector<SceneObject*> out;
        for (int i = 0; i < pieces; ++i)
            out.push_back(&Box("Piece" + std::to_string(i), base + Vec3(0, 0.5f + float(i), 0), {1, 1, 1}));
        return out;
    }
    static float MaxSpeed(const std::vector<SceneObject*>& pieces) {
        float fastest = 0;
        for (auto* p : pieces) fastest = std::max(fastest, glm::length(p->GetComponent<RigidBody>()->Velocity()));
        return fastest;
    }
};

TEST_F(StackingTest, TowerStandsThenDropsIntoTheGapAndStandsAgain) {
    Ground();
    auto pieces = Tower(6);
    // The tower is checked after every step, not just at the end, so a wobble that later settles
    // still fails. ASSERT stops at the first bad step, and the message then names where the
    // trouble began.
    for (int i = 0; i < 250; ++i) {  // 5 s
        Steps(1);
        for (int k = 0; k < 6; ++k) {
            Vec3 p = pieces[size_t(k)]->transform().Position();
            ASSERT_NEAR(p.x, 0, 0.01f) << "piece " << k << " at step " << i;
            ASSERT_NEAR(p.z, 0, 0.01f) << "piece " << k << " at step " << i;
            ASSERT_NEAR(p.y, 0.5f + float(k), 0.03f) << "piece " << k << " at step " << i;
        }
    }
    EXPECT_LT(MaxSpeed(pieces), 0.01f);

    world.Destroy(pieces[0]);
    // The destroyed piece must leave the list before the loops below read through it. Erasing it
    // also shifts the indices: old piece 1 becomes k = 0 and is expected to fall from 1.5 to 0.5.
    // Messages print k + 1 to keep the original numbering.
    pieces.erase(pieces.begin());
    Steps(150);
    for (size_t k = 0; k < pieces.size(); ++k) {
        Vec3 p = pieces[k]->transform().Position();
        // The landing may shift a piece a little sideways, far from toppling it.
        EXPECT_LT(glm::length(Vec3(p.x, 0, p.z)), 0.2f) << "piece " << k + 1;
        EXPECT_NEAR(p.y, 0.5f + float(k), 0.04f) << "piece " << k + 1;  // one place down
        // A quaternion and its negative are the same rotation, hence the abs. The dot is the
        // cosine of half the angle between them, so 1e-3 allows a tilt of about 5 degrees.
        EXPECT_LT(1 - std::abs(glm::dot(pieces[k]->transform().Rotation(), kIdentity)), 1e-3f) << "piece " << k + 1;
    }
    EXPECT_LT(MaxSpeed(pieces), 0.05f);
    // And it stays put.
    std::vector<Vec3> settled;
    // Positions are compared because a slow creep could slip under the speed limit: 0.05 per
    // second over these 3 s would add up to 0.15, far beyond the 0.002 allowed.
    for (auto* p : pieces) settled.push_back(p->transform().Position());
    Steps(150);
    for (size_t k = 0; k < pieces.size(); ++k)
        EXPECT_LT(glm::distance(pieces[k]->transform().Position(), settled[k]), 0.002f) << "piece " << k + 1;
}

// Positions of every body after each step of a busy little scene.
std::vector<Vec3> Trajectory(uint32_t seed) {
    World w;
    auto& ground = w.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0, where the lowest piece
    // rests.
    ground.AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 8; ++i) {
        auto& piece = w.CreateObject("Piece");
        piece.transform().SetPosition({0, 0.5f + float(i), 0});
        piece.AddComponent<BoxCollider>();
        bodies.push_back(piece.AddComponent<RigidBody>());
    }
    Random random(seed);
    std::vector<RigidBody*> guys;
    for (int i = 0; i < 30; ++i) {
        auto& guy = w.CreateObject("Guy");
        // Elements of a braced list are evaluated left to right, so x is drawn before z under any
        // compiler. The draw order is part of what makes a seed repeatable.
        guy.transform().SetPosition({random.Range(-6.0f, 6.0f), 0.25f, random.Range(-8.0f, -3.0f)});
        auto* c = guy.AddComponent<CapsuleCollider>();
        c->SetRadius(0.15f);
        c->SetHeight(0.5f);
        auto* rb = guy.AddComponent<RigidBody>();
        // With height and rotation frozen, the guys stay upright and slide level until step 120
        // frees them.
        rb->SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
        guys.push_back(rb);
        bodies.push_back(rb);
    }
    std::vector<Vec3> trace;
    for (int step = 0; step < 200; ++step) {
        for (auto* g : guys) {
            Vec3 to = Vec3(0, 0.25f, 0) - g->transform().Position();
            // The velocity is overwritten before each step, so whatever a collision did to a guy's
            // speed lasts only until the next one. At 4 units per second a guy covers 0.08 per
            // step.
            g->SetVelocity(glm::normalize(to) * 4.0f);
        }
        if (step == 120)
            for (auto* g : guys) g->SetConstraints(RigidBodyConstraints::None);
        w.RunFrame(0.02f);
        // Each step appends 38 entries, the 8 pieces and then the 30 guys. A failing entry i is
        // therefore step i / 38, body i % 38: entry 4565 is piece 5 at step 120.
        for (auto* b : bodies) trace.push_back(b->transform().Position());
    }
    return trace;
}

TEST_F(StackingTest, SameSceneAndSeedRepeatStepForStep) {
    auto first = Trajectory(7);
    auto second = Trajectory(7);
    ASSERT_EQ(first.size(), second.size());
    // The comparison is exact on purpose. A tolerance would hide a small divergence that grows
    // over a longer run.
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "entry " << i;
    // The guys really did knock into the tower: a run is not trivially still.
    auto other = Trajectory(8);
    EXPECT_NE(first, other);
}

} // namespace

// Joints: a ragdoll that collapses without exploding, hinge limits and their sign, joints to the world.
#include "tests/physics/PhysicsFixture.h"

#include "engine/math/Rotation.h"
#include "engine/physics/BallJoint.h"
#include "engine/physics/HingeJoint.h"

using namespace engine;
using namespace physics_test;

namespace {

struct JointsTest : PhysicsTest {
    struct Limb {
        SceneObject* object;
        Joint* joint;
        Vec3 anchorInParent;  // where the joint sits in the parent limb's local space
    };

    SceneObject& Part(SceneObject& root, const std::string& name, Vec3 position, float radius, float height,
                      CapsuleAxis axis) {
        SceneObject& o = Object(name, position, &root);
        auto* c = o.AddComponent<CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        c->SetDirection(axis);
        o.AddComponent<RigidBody>();
        return o;
    }

    template <class J>
    Limb Attach(SceneObject& limb, SceneObject& parent, Vec3 worldAnchor, Vec3 axis) {
        auto* j = limb.AddComponent<J>();
        j->SetConnectedBody(parent.GetComponent<RigidBody>());
        j->SetAnchor(limb.transform().InverseTransformPoint(worldAnchor));
        j->SetAxis(axis);
        return {&limb, j, parent.transform().InverseTransformPoint(worldAnchor)};
    }
};

TEST_F(JointsTest, RagdollCollapsesWithBoundedSpeeds) {
    Ground();
    auto& root = Object("Boss", {0, 0, 0});
    auto& torso = Part(root, "Torso", {0, 1.4f, 0}, 0.18f, 0.7f, CapsuleAxis::Y);
    auto& head = Object("Head", {0, 1.95f, 0}, &root);
    head.AddComponent<SphereCollider>()->SetRadius(0.14f);
    head.AddComponent<RigidBody>()->SetMass(0.5f);
    auto& armL = Part(root, "ArmL", {-0.48f, 1.65f, 0}, 0.06f, 0.5f, CapsuleAxis::X);
    auto& armR = Part(root, "ArmR", {0.48f, 1.65f, 0}, 0.06f, 0.5f, CapsuleAxis::X);
    auto& legL = Part(root, "LegL", {-0.1f, 0.55f, 0}, 0.08f, 0.7f, CapsuleAxis::Y);
    auto& legR = Part(root, "LegR", {0.1f, 0.55f, 0}, 0.08f, 0.7f, CapsuleAxis::Y);
    std::vector<Limb> limbs = {
        Attach<BallJoint>(head, torso, {0, 1.8f, 0}, {0, 1, 0}),
        Attach<BallJoint>(armL, torso, {-0.22f, 1.65f, 0}, {-1, 0, 0}),
        Attach<BallJoint>(armR, torso, {0.22f, 1.65f, 0}, {1, 0, 0}),
        Attach<HingeJoint>(legL, torso, {-0.1f, 0.95f, 0}, {1, 0, 0}),
        Attach<HingeJoint>(legR, torso, {0.1f, 0.95f, 0}, {1, 0, 0}),
    };
    static_cast<HingeJoint*>(limbs[3].joint)->SetLimits(-100, 10);
    static_cast<HingeJoint*>(limbs[4].joint)->SetLimits(-100, 10);
    std::vector<SceneObject*> parts = {&torso, &head, &armL, &armR, &legL, &legR};
    torso.GetComponent<RigidBody>()->SetAngularVelocity({6, 0, 60});  // a nudge to start the fall, sideways and forwards
    Steps(1);
    EXPECT_EQ(Physics().GetStats().joints, 5u);

    float fastest = 0, fastestTurn = 0, widestGap = 0;
    for (int step = 0; step < 200; ++step) {
        Steps(1);
        for (auto* p : parts) {
            auto* rb = p->GetComponent<RigidBody>();
            fastest = std::max(fastest, glm::length(rb->Velocity()));
            fastestTurn = std::max(fastestTurn, glm::length(rb->AngularVelocity()));
            ASSERT_GT(p->transform().Position().y, -0.05f) << p->name() << " fell through the ground";
        }
        for (const Limb& l : limbs) {
            Vec3 onLimb = l.object->transform().TransformPoint(l.joint->anchor());
            Vec3 onParent = torso.transform().TransformPoint(l.anchorInParent);
            widestGap = std::max(widestGap, glm::distance(onLimb, onParent));
        }
    }
    // Falling from under two metres: nothing should approach the 6-7 m/s of a free fall, let alone fly off.
    EXPECT_LT(fastest, 8);
    EXPECT_LT(fastestTurn, 2000);
    EXPECT_LT(widestGap, 0.05f);
    EXPECT_LT(torso.transform().Position().y, 0.5f);  // collapsed
    Steps(150);
    for (auto* p : parts) EXPECT_LT(glm::length(p->GetComponent<RigidBody>()->Velocity()), 0.2f) << p->name();
}

TEST_F(JointsTest, HingeStaysWithinLimitsAndAnglesFollowTheRotationConvention) {
    // A bar hinged to the world at its left end, level, swings down under gravity until its limit stops it.
    auto& bar = Capsule("Bar", {0.5f, 3, 0}, 0.05f, 1);
    bar.GetComponent<CapsuleCollider>()->SetDirection(CapsuleAxis::X);
    auto* hinge = bar.AddComponent<HingeJoint>();
    hinge->SetAnchor({-0.5f, 0, 0});
    hinge->SetAxis({0, 0, 1});
    hinge->SetLimits(-40, 40);
    const Quat rest = bar.transform().Rotation();
    float lowest = 0, highest = 0;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        lowest = std::min(lowest, hinge->Angle());
        highest = std::max(highest, hinge->Angle());
    }
    // A limit acts once it is passed, so a fast swing overshoots by up to one step's turn (about 5° here).
    EXPECT_GT(lowest, -46);
    EXPECT_LT(highest, 1);
    EXPECT_NEAR(hinge->Angle(), -40, 2);  // resting on its limit
    // The angle is the turn Rotate(axis, angle) would make: the far end has dropped, down and to the left.
    Quat expected = AngleAxis(hinge->Angle(), {0, 0, 1}) * rest;
    EXPECT_GT(std::abs(glm::dot(bar.transform().Rotation(), expected)), 0.9999f);
    EXPECT_NEAR(glm::distance(bar.transform().TransformPoint({-0.5f, 0, 0}), Vec3(0, 3, 0)), 0, 0.01f);
}

TEST_F(JointsTest, BallJointWithoutPartnerHoldsTheLimbToTheWorld) {
    // An arm held at its shoulder end, level at first, swings down about the world point (0, 5, 0).
    auto& arm = Capsule("Arm", {0.5f, 5, 0}, 0.08f, 1);
    arm.GetComponent<CapsuleCollider>()->SetDirection(CapsuleAxis::X);
    auto* joint = arm.AddComponent<BallJoint>();
    joint->SetAnchor({-0.5f, 0, 0});
    joint->SetLimits(180, 180);
    float lowest = 5;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        ASSERT_NEAR(glm::distance(arm.transform().TransformPoint({-0.5f, 0, 0}), Vec3(0, 5, 0)), 0, 0.02f) << "step " << i;
        lowest = std::min(lowest, arm.transform().Position().y);
    }
    EXPECT_NEAR(lowest, 4.5f, 0.03f);  // it swung through hanging straight down

    // Removing the joint lets it fall; a joint without a body on its object does nothing but say so once.
    world.DestroyNow(joint);
    Steps(20);
    EXPECT_GT(glm::distance(arm.transform().TransformPoint({-0.5f, 0, 0}), Vec3(0, 5, 0)), 0.5f);
    LogCapture log;
    auto& lonely = Object("Lonely", {0, 0, 0});
    auto* stray = lonely.AddComponent<HingeJoint>();
    Steps(3);
    EXPECT_FALSE(stray->IsActive());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

} // namespace

// Sphere overlaps and ray casts: what they find, in which order, and exactly where the boundaries lie.
#include "tests/physics/PhysicsFixture.h"

#include "engine/math/Rotation.h"

using namespace engine;
using namespace physics_test;

namespace {

struct QueriesTest : PhysicsTest {};

std::vector<std::string> Names(const std::vector<Collider*>& hits) {
    std::vector<std::string> out;
    for (Collider* c : hits) out.push_back(c->sceneObject().name());
    return out;
}

TEST_F(QueriesTest, OverlapSphereListsByCreationWithTriggersAndLayers) {
    world.layers().SetName(8, "GuyReady");
    // Made far to near, bodies and statics mixed, so neither distance nor Bullet's order can explain the result.
    auto& far = Ball("Far", {3, 0, 0}, 0.5f);
    auto& trigger = Box("Trigger", {0, 2, 0}, {1, 1, 1}, false);
    trigger.GetComponent<Collider>()->SetTrigger(true);
    auto& near = Capsule("Near", {0.5f, 0, 0}, 0.2f, 1);
    auto& ready = Ball("Ready", {-1, 0, 0}, 0.2f, false);
    ready.SetLayer(8);
    auto& off = Ball("Off", {0, 0, 1}, 0.2f, false);
    off.GetComponent<Collider>()->SetEnabled(false);
    for (auto* o : {&far, &near}) o->GetComponent<RigidBody>()->SetUseGravity(false);

    // Found before any step: colliders made this frame are brought in first.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3)), (std::vector<std::string>{"Far", "Trigger", "Near", "Ready"}));
    Steps(3);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3)), (std::vector<std::string>{"Far", "Trigger", "Near", "Ready"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3, Physics::kAllLayers, QueryTriggers::Ignore)),
              (std::vector<std::string>{"Far", "Near", "Ready"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3, Layers::GetMask({"GuyReady"}))), (std::vector<std::string>{"Ready"}));
    // A layer change shows at once.
    ready.SetLayer(0);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 3, Layers::GetMask({"GuyReady"})).empty());
    // Enabling brings a collider back; disabling takes it out.
    off.GetComponent<Collider>()->SetEnabled(true);
    far.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 3)), (std::vector<std::string>{"Trigger", "Near", "Ready", "Off"}));
}

TEST_F(QueriesTest, OverlapSphereBoundaryIsInclusive) {
    // Each shape's nearest surface point lies exactly 2 from the query centre at the origin.
    auto& ball = Ball("Ball", {2.5f, 0, 0}, 0.5f, false);
    auto& box = Box("Box", {0, 2.5f, 0}, {1, 1, 1}, false);
    auto& capsule = Capsule("Capsule", {0, 0, -3.5f}, 0.5f, 3, false);  // cap centres 1 either side of its middle
    capsule.transform().SetRotation(Euler({90, 0, 0}));                   // along z: its cap reaches z = -2
    auto& turned = Box("Turned", {-2 - std::sqrt(0.5f), 0, 0}, {1, 1, 1}, false);
    turned.transform().SetRotation(Euler({0, 45, 0}));  // an edge pointing at the centre
    for (SceneObject* shape : {&ball, &box, &capsule, &turned}) {
        SCOPED_TRACE(shape->name());
        auto touching = [&](float r) {
            for (Collider* c : Physics::OverlapSphere({0, 0, 0}, r))
                if (&c->sceneObject() == shape) return true;
            return false;
        };
        EXPECT_TRUE(touching(2.0f + 1e-5f));
        EXPECT_TRUE(touching(2.0f)) << "exactly touching counts";
        EXPECT_FALSE(touching(2.0f - 1e-3f));
    }
}

TEST_F(QueriesTest, OverlapSphereScalesShapesAndFindsFastBodiesWhereTheyAre) {
    auto& big = Ball("Big", {5, 0, 0}, 0.5f, false);
    big.transform().SetLocalScale({1, 3, 1});  // radius 1.5
    EXPECT_EQ(Names(Physics::OverlapSphere({3, 0, 0}, 0.5f + 1e-4f)), (std::vector<std::string>{"Big"}));

    // A body moving 0.6 m a step is found at its new place right after the step.
    auto& fast = Ball("Fast", {0, 10, 0}, 0.2f);
    auto* rb = fast.GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    for (int i = 0; i < 10; ++i) {
        rb->SetVelocity({30, 0, 0});
        Steps(1);
        Vec3 p = fast.transform().Position();
        EXPECT_EQ(Names(Physics::OverlapSphere(p + Vec3(0, 0.3f, 0), 0.15f)), (std::vector<std::string>{"Fast"}));
    }
}

TEST_F(QueriesTest, RaycastReturnsTheNearestHit) {
    world.layers().SetName(10, "Ground");
    auto& ground = Ground();
    ground.SetLayer(10);
    Box("Crate", {0, 1, 0}, {1, 1, 1}, false);
    auto& ball = Ball("Ball", {0, 4, 0}, 0.5f, false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -2, 0}, 20, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider, ball.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 5.5f, 1e-5f);
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    EXPECT_EQ(hit.rigidbody, nullptr);

    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, Layers::GetMask({"Ground"}), hit));
    EXPECT_EQ(&hit.collider->sceneObject(), &ground);
    EXPECT_NEAR(hit.distance, 10, 1e-5f);

    // Sideways into the crate's face, and into a body.
    auto& guy = Capsule("Guy", {-5, 1, 0}, 0.25f, 1);
    guy.GetComponent<RigidBody>()->SetKinematic(true);
    ASSERT_TRUE(Physics::Raycast({-10, 1, 0}, {1, 0, 0}, 20, Physics::kAllLayers, hit));
    EXPECT_EQ(&hit.collider->sceneObject(), &guy);
    EXPECT_NEAR(hit.distance, 4.75f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f);
    EXPECT_EQ(hit.rigidbody, guy.GetComponent<RigidBody>());
    ASSERT_TRUE(Physics::Raycast({-10, 1.4f, 0}, {1, 0, 0}, 20, Physics::kAllLayers, hit));  // over the cap's curve
    EXPECT_GT(hit.distance, 4.75f);
    EXPECT_LT(hit.normal.y, 0.9f);
    EXPECT_GT(hit.normal.y, 0.1f);
}

// Queries by layer skip the trees of crowd layers they do not ask for, yet still find a crowd body's collider
// that lies on an asked-for layer of its own.
TEST_F(QueriesTest, LayerMasksReachIntoCrowdLayersOnlyWhereTheyAsk) {
    world.layers().SetName(8, "Guy");
    world.layers().SetName(9, "Hat");
    world.layers().SetName(10, "Ground");
    world.System<PhysicsSettings>().IgnoreLayerCollision(8, 8);
    Ground().SetLayer(10);
    auto& guy = Ball("Guy", {0, 0.25f, 0}, 0.25f);
    guy.SetLayer(8);
    auto& hat = Object("Hat", {0, 0.75f, 0}, &guy);
    hat.AddComponent<SphereCollider>()->SetRadius(0.2f);
    hat.SetLayer(9);
    Steps(1);
    guy.GetComponent<RigidBody>()->SetUseGravity(false);

    struct Case {
        std::vector<std::string> layers;
        const char* first;     // what the ray down from above meets first
        size_t overlapping;    // colliders within 0.5 m of a point between the guy and its hat
    };
    const Case cases[] = {{{"Guy"}, "Guy", 1}, {{"Hat"}, "Hat", 1}, {{"Ground"}, "Ground", 1}, {{"Guy", "Hat"}, "Hat", 2}};
    for (const Case& c : cases) {
        const uint32_t mask = Layers::GetMask(c.layers);
        const std::string label = c.layers[0] + (c.layers.size() > 1 ? "+" + c.layers[1] : "");
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, mask, hit)) << label;
        EXPECT_EQ(hit.collider->sceneObject().name(), c.first) << label;
        EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 0}, 0.5f, mask).size(), c.overlapping) << label;
    }

    // The hat moves to a layer of its own once the world has settled, with nothing else changing: queries
    // by that layer find it in the crowd's tree from the next step.
    world.layers().SetName(11, "Cap");
    Steps(3);
    hat.SetLayer(11);
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, Layers::GetMask({"Cap"}), hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Hat");
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, Layers::GetMask({"Hat"}), hit));
}

TEST_F(QueriesTest, RaycastBoundaries) {
    auto& a = Box("A", {0, 0, 5}, {2, 2, 2}, false);
    auto& b = Box("B", {0, 0, 5}, {2, 2, 2}, false);  // the same place as A, made later
    RaycastHit hit;
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float maxDistance;
        bool hits;
        float distance;
    };
    const Case cases[] = {
        {"exactly at max distance", {0, 0, 0}, {0, 0, 1}, 4, true, 4},
        {"just short", {0, 0, 0}, {0, 0, 1}, 4 - 1e-3f, false, 0},
        {"from the surface inwards", {0, 0, 4}, {0, 0, 1}, 1, true, 0},
        {"from the surface outwards", {0, 0, 4}, {0, 0, -1}, 10, false, 0},
        {"from inside", {0, 0, 5}, {0, 0, 1}, 10, false, 0},
        {"grazing past an edge", {1.001f, 0, 0}, {0, 0, 1}, 10, false, 0},
        {"along an edge", {1, 1, 0}, {0, 0, 1}, 10, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool got = Physics::Raycast(c.origin, c.direction, c.maxDistance, Physics::kAllLayers, hit);
        ASSERT_EQ(got, c.hits);
        if (!got) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        EXPECT_EQ(hit.collider, a.GetComponent<Collider>()) << "equal distances go to the collider made first";
    }
    (void)b;
    {
        LogCapture log;
        EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 10, Physics::kAllLayers, hit));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1).empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
}

TEST_F(QueriesTest, StaticCollidersFollowTheirTransforms) {
    // A piece without a body slides down as a tween would move it, one frame at a time.
    auto& piece = Box("Piece", {0, 3, 0}, {1, 1, 1}, false);
    for (int i = 0; i < 10; ++i) {
        piece.transform().SetPosition({0, 3 - 0.1f * float(i + 1), 0});
        Steps(1);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-5f);
    EXPECT_TRUE(Physics::OverlapSphere({0, 3.4f, 0}, 0.2f).empty());
    // Grown by its scale, its shape grows too.
    piece.transform().SetLocalScale(Vec3(2));
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.point.y, 3, 1e-5f);
}

} // namespace

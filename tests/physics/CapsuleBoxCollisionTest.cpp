// The capsule-against-box narrowphase finds what Bullet's general convex algorithm (GJK, then EPA) finds for
// the same shapes: the same distance and normal apart, touching and overlapping, at faces, edges and corners.
// Through the dispatcher a capsule rests on a box where it should, with either object first.
#include "engine/physics/detail/CapsuleBoxCollision.h"
#include "engine/physics/detail/PooledDispatcher.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::detail::CapsuleBoxPoint;
using engine::detail::CapsuleBoxPoints;

namespace {

// Angles are in degrees. Bullet's function takes them in the order z, y, x and composes them so
// that the turn about x is applied first, then y, then z.
btQuaternion Turn(btScalar x, btScalar y, btScalar z) {
    btQuaternion q;
    q.setEulerZYX(z * SIMD_RADS_PER_DEG, y * SIMD_RADS_PER_DEG, x * SIMD_RADS_PER_DEG);
    return q;
}

// Projects p onto the line through a and b, then clamps the parameter to 0..1 so that a point past
// an end measures to that end. The two ends must differ, since the division is by their squared
// distance.
btScalar SegmentDistance(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 d = b - a;
    const btScalar t = btClamped((p - a).dot(d) / d.length2(), btScalar(0), btScalar(1));
    return (p - (a + t * d)).length();
}

// Each case is posed twice: in world space for Bullet's pair detector, and as a core segment in
// the box's own space for CapsuleBoxPoints. Distances compare directly, but normals must first be
// brought into one space.
TEST(CapsuleBoxCollision, AgreesWithBulletsConvexAlgorithm) {
    struct Case {
        const char* name;
        btVector3 capsuleAt;
        btVector3 capsuleAxis;  // where the capsule's own y axis points
        btQuaternion boxTurn;   // the box stands at the origin, half extents (1, 0.5, 0.75), margin 0.04
        int points;             // contacts within 0.05, 0 when apart
    };
    // halfHeight is half the core segment, without the round caps, so the capsule is 2 * 0.5 + 2 *
    // 0.25 = 1.5 long.
    const btScalar r = 0.25f, halfHeight = 0.5f;
    const btVector3 up(0, 1, 0), along(1, 0, 0), diagonal(1, 1, 1);
    // The positions follow from the sizes. An upright capsule at y = 1.26 has its lowest point at
    // 1.26 - 0.5 - 0.25 = 0.51, which is 0.01 above the top face at 0.5 and so within reach. At
    // 1.5 the gap is 0.25 and no contact is expected.
    const Case cases[] = {
        {"well above the top face", {0.2f, 1.5f, 0.1f}, up, Turn(0, 0, 0), 0},
        {"beside a face, out of reach", {1.4f, 0, 0}, up, Turn(0, 0, 0), 0},
        {"standing on the top face, just apart", {0.1f, 1.26f, 0.2f}, up, Turn(0, 0, 0), 1},
        {"standing in the top face", {0.1f, 1.15f, 0.2f}, up, Turn(0, 0, 0), 1},
        {"lying on the top face", {0, 0.74f, 0}, along, Turn(0, 0, 0), 2},
        {"lying tilted into the top face", {0, 0.7f, 0.1f}, {-0.985f, 0.174f, 0}, Turn(0, 0, 0), 2},
        {"lying along the top front edge", {0.3f, 0.7f, 0.9f}, along, Turn(0, 0, 0), 1},
        {"against a side face, nearly flat", {1.2f, 0, 0}, {0.052f, 0, 0.9986f}, Turn(0, 0, 0), 2},
        {"pointing away from a corner", {1.422f, 0.922f, 1.172f}, diagonal, Turn(0, 0, 0), 1},
        {"across an edge, the cores apart", {1.0f, 0.5f, 0}, {1, -1, 0}, Turn(0, 0, 0), 1},
        {"on a turned box", {0.3f, 0.85f, 0.2f}, {-0.94f, 0.342f, 0}, Turn(10, 25, 5), 1},
        {"deep in the top face, upright", {0.2f, 0.9f, 0}, up, Turn(0, 0, 0), 1},
        {"deep in a side face, flying in level", {1.05f, 0, 0}, along, Turn(0, 0, 0), 1},
        {"deep in the top face, lying", {0.2f, 0.6f, 0.1f}, along, Turn(0, 0, 0), 2},
        {"deep across an edge", {0.95f, 0.42f, 0}, {1, -1, 0}, Turn(0, 0, 0), 1},
        {"near a turned box's corner", {0.9f, 0.5f, 0.65f}, {1, 0.3f, -0.4f}, Turn(0, 30, 0), 2},
        {"deep in a turned box, tilted", {0.6f, 0.45f, 0.3f}, {1, 0.3f, -0.4f}, Turn(0, 30, 0), 2},
        {"deep near a turned box's edge", {0.55f, 0.6f, 0.65f}, {0.3f, 1, 0.2f}, Turn(15, 30, 10), 2},
    };
    btCapsuleShape capsule(r, 2 * halfHeight);
    btBoxShape box(btVector3(1, 0.5f, 0.75f));
    // The margin lies inside the given half extents, so the outer size stays (1, 0.5, 0.75) and
    // the core without margin is (0.96, 0.46, 0.71).
    box.setMargin(0.04f);
    const btScalar reach = 0.05f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const btVector3 to = c.capsuleAxis.normalized();
        const btVector3 pivot = up.cross(to);
        // Turns the capsule's y axis onto the wanted one, about the axis square to both. For
        // `along` that is 90 degrees about -z. When the two are parallel the cross product is zero
        // and can't be normalised, so the identity stands in; the clamp keeps rounding from
        // pushing the cosine outside acos's range.
        const btQuaternion turn = pivot.length() < 1e-6f ? btQuaternion::getIdentity()
                                                          : btQuaternion(pivot.normalized(), btAcos(btClamped(up.dot(to), btScalar(-1), btScalar(1))));
        const btTransform capsulePose(turn, c.capsuleAt), boxPose(c.boxTurn, btVector3(0, 0, 0));
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        // The capsule is A and the box B, so the normal reported on B points from the box towards
        // the capsule, as the normals of CapsuleBoxPoints do.
        btGjkPairDetector gjk(&capsule, &box, &simplex, &epa);
        // The input's default maximum distance is huge, so Bullet reports a result for the cases
        // that are apart too.
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = capsulePose;
        input.m_transformB = boxPose;
        btPointCollector bullet;
        gjk.getClosestPoints(input, bullet, nullptr);
        ASSERT_TRUE(bullet.m_hasResult);

        const btTransform toBox = boxPose.inverseTimes(capsulePose);
        // Half the core segment, turned into the box's space; a and b are the centres of the two
        // caps.
        const btVector3 axis = toBox.getBasis() * btVector3(0, halfHeight, 0);
        const btVector3 a = toBox.getOrigin() - axis, b = toBox.getOrigin() + axis;
        CapsuleBoxPoint points[2];
        // The box goes in as its core and its margin separately; passing the full half extents
        // would count the margin twice.
        const int n = CapsuleBoxPoints(a, b, r, box.getHalfExtentsWithoutMargin(), box.getMargin(), reach, points);
        EXPECT_EQ(n, c.points) << "Bullet's distance " << bullet.m_distance;
        if (c.points == 0) {
            EXPECT_GT(bullet.m_distance, reach);
            continue;
        }
        ASSERT_GT(n, 0);
        // Distances are signed, negative when overlapping, so the deepest point is the one with
        // the least distance. Only that one is compared, as Bullet's detector gives a single
        // closest pair.
        int deepest = 0;
        for (int i = 0; i < n; ++i) {
            if (points[i].distance < points[deepest].distance) deepest = i;
            // Each point's pair a normal's distance away lies in the capsule, on its surface for the deepest.
            const btVector3 onCapsule = points[i].onBox + points[i].normal * points[i].distance;
            EXPECT_LE(float(SegmentDistance(onCapsule, a, b)), float(r) + 1e-4f) << "point " << i;
            EXPECT_NEAR(float(points[i].normal.length()), 1.0f, 1e-5f);
        }
        EXPECT_NEAR(float(SegmentDistance(points[deepest].onBox + points[deepest].normal * points[deepest].distance, a, b)),
                    float(r), 1e-4f);
        EXPECT_NEAR(float(points[deepest].distance), float(bullet.m_distance), 2e-3f);
        // The points are in the box's space, Bullet's normal in the world's. A direction needs
        // only the rotation.
        const btVector3 normal = boxPose.getBasis() * points[deepest].normal;
        // A cosine above 0.999 allows the normals to differ by about 2.5 degrees.
        EXPECT_GT(float(normal.dot(bullet.m_normalOnBInWorld)), 0.999f)
            << "normal " << normal.x() << " " << normal.y() << " " << normal.z() << ", Bullet's "
            << bullet.m_normalOnBInWorld.x() << " " << bullet.m_normalOnBInWorld.y() << " " << bullet.m_normalOnBInWorld.z();
    }
}

// A capsule dropped lying flat onto a box settles on its top face, level and still.
TEST(CapsuleBoxCollision, ACapsuleComesToRestOnABoxWithEitherObjectFirst) {
    for (bool capsuleFirst : {true, false}) {
        SCOPED_TRACE(capsuleFirst ? "capsule added first" : "box added first");
        btDefaultCollisionConfiguration config;
        engine::detail::PooledDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        btBoxShape boxShape(btVector3(2, 0.5f, 2));
        btCapsuleShape capsuleShape(0.25f, 1);
        btRigidBody::btRigidBodyConstructionInfo boxInfo(0, nullptr, &boxShape);
        btRigidBody box(boxInfo);
        btVector3 inertia;
        capsuleShape.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo capsuleInfo(1, nullptr, &capsuleShape, inertia);
        // The quarter turn about z lays the capsule along x. Its underside starts at 1.2 - 0.25 =
        // 0.95, a fall of 0.45 onto the box's top at 0.5, and its ends stay well inside the box's
        // edges.
        capsuleInfo.m_startWorldTransform = btTransform(Turn(0, 0, 90), btVector3(0.3f, 1.2f, -0.2f));
        btRigidBody capsule(capsuleInfo);
        // The order of adding sets which object comes first in the broadphase pair, and so the
        // order in which the collision algorithm receives them.
        if (capsuleFirst) world.addRigidBody(&capsule);
        world.addRigidBody(&box);
        if (!capsuleFirst) world.addRigidBody(&capsule);
        // With 0 substeps each call advances by exactly 0.02 s, so this is 3 s, far longer than
        // the fall of about 0.3 s.
        for (int i = 0; i < 150; ++i) world.stepSimulation(0.02f, 0);

        ASSERT_EQ(dispatcher.getNumManifolds(), 1);
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(0);
        EXPECT_EQ(m->getNumContacts(), 2) << "a capsule lying on a face touches it at both ends";
        const btTransform& pose = capsule.getWorldTransform();
        // The box's top at 0.5 plus the capsule's radius of 0.25.
        EXPECT_NEAR(float(pose.getOrigin().y()), 0.75f, 0.02f);
        EXPECT_NEAR(float(pose.getOrigin().x()), 0.3f, 0.02f);
        EXPECT_NEAR(float((pose.getBasis() * btVector3(0, 1, 0)).y()), 0.0f, 0.01f) << "level";
        EXPECT_LT(float(capsule.getLinearVelocity().length()), 0.05f);
        // The bodies are declared after the world and so destroyed before it; they must leave it
        // first, or its destructor would reach dead objects.
        world.removeRigidBody(&capsule);
        world.removeRigidBody(&box);
    }
}

} // namespace

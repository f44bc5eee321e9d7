// A capsule or a sphere resized in place holds exactly what a new shape of that size holds, bit for bit, along
// whichever axis it lies; a box, or a capsule asked to lie along another axis, is left alone.
#include "engine/physics/detail/Shapes.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {
using engine::detail::BuildShape;
using engine::detail::ResizeShape;
using engine::detail::ShapeDesc;
using engine::detail::ShapeKind;

// Axis 0, 1 or 2 lays the capsule along x, y or z. The half length is stored as given, so a test
// value of 0.47 is not halved again here.
ShapeDesc Capsule(float radius, float halfLength, int axis) {
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.radius = radius;
    d.halfLength = halfLength;
    d.axis = axis;
    return d;
}

// Half length and axis keep the defaults of ShapeDesc, since a sphere is described by its radius
// alone.
ShapeDesc Sphere(float radius) {
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    d.radius = radius;
    return d;
}

// Compares bits, so 0 and -0 count as different although == would call them equal. Only the first
// three floats are read: btVector3 carries a fourth that is no part of x, y, z.
bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0; }

// Everything the narrowphase, the broadphase and the mass ask of a shape.
void ExpectSameShape(const btConvexInternalShape& got, const btConvexInternalShape& want) {
    EXPECT_EQ(got.getShapeType(), want.getShapeType());
    EXPECT_TRUE(Same(got.getImplicitShapeDimensions(), want.getImplicitShapeDimensions()));
    EXPECT_EQ(got.getMargin(), want.getMargin());
    EXPECT_TRUE(Same(got.getLocalScaling(), want.getLocalScaling()));
    // Turned about an axis that is none of x, y or z, so the box depends on the shape's extent in
    // more than one direction and a stale length or radius shows up in it.
    btTransform pose(btQuaternion(btVector3(1, 2, 3).normalized(), 0.7f), btVector3(4, -5, 6));
    btVector3 gotMin, gotMax, wantMin, wantMax;
    got.getAabb(pose, gotMin, gotMax);
    want.getAabb(pose, wantMin, wantMax);
    EXPECT_TRUE(Same(gotMin, wantMin) && Same(gotMax, wantMax));
    btVector3 gotInertia, wantInertia;
    got.calculateLocalInertia(3, gotInertia);
    want.calculateLocalInertia(3, wantInertia);
    EXPECT_TRUE(Same(gotInertia, wantInertia));
    // Two directions along axes and one oblique, so both the ends and the sides of a shape are
    // probed.
    for (const btVector3& dir : {btVector3(1, 0, 0), btVector3(0, -1, 0), btVector3(0.3f, 0.5f, -0.8f)})
        EXPECT_TRUE(Same(got.localGetSupportingVertex(dir), want.localGetSupportingVertex(dir)));
    // Bullet derives this from the shape's bounding sphere, so it changes with the size too.
    EXPECT_EQ(got.getContactBreakingThreshold(0.02f), want.getContactBreakingThreshold(0.02f));
}

// The reference is built from the target description, so any limit BuildShape puts on a size, as
// for the zero radius, is expected of ResizeShape as well.
TEST(Shapes, ResizedInPlaceHoldsWhatANewShapeOfThatSizeHolds) {
    struct Case {
        ShapeDesc from, to;
    };
    const Case cases[] = {
        {Capsule(0.05f, 0.1f, 1), Capsule(0.31f, 0.47f, 1)},  // a guy growing in
        {Capsule(0.5f, 0.5f, 0), Capsule(0.13f, 0.9f, 0)},    // shrinking, along x
        {Capsule(0.2f, 0.3f, 2), Capsule(0.7f, 0.1f, 2)},     // along z
        {Capsule(0.2f, 0.3f, 1), Capsule(0, 0.3f, 1)},        // scaled to nothing: the smallest radius
        {Sphere(0.1f), Sphere(1.7f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        auto shape = BuildShape(c.from);
        // Stops the test on a refusal, since comparing a shape that was never resized would only
        // add noise.
        ASSERT_TRUE(ResizeShape(*shape, c.to));
        auto fresh = BuildShape(c.to);
        ExpectSameShape(static_cast<const btConvexInternalShape&>(*shape), static_cast<const btConvexInternalShape&>(*fresh));
    }
}

// A refusal must come before any change: the shape is compared with a second one built from the
// same starting description, not with the target.
TEST(Shapes, OtherKindsAndAxesAreBuiltAgain) {
    ShapeDesc box;
    box.kind = ShapeKind::Box;
    box.halfExtents = {1, 2, 3};
    ShapeDesc bigger = box;
    bigger.halfExtents = {2, 2, 3};
    struct Case {
        ShapeDesc from, to;
    };
    // The second case differs in axis alone, with equal radius and half length.
    const Case cases[] = {
        {box, bigger},
        {Capsule(0.2f, 0.3f, 1), Capsule(0.2f, 0.3f, 0)},
        {Capsule(0.2f, 0.3f, 1), Sphere(0.2f)},
        {Sphere(0.2f), Capsule(0.2f, 0.3f, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        auto shape = BuildShape(c.from);
        auto before = BuildShape(c.from);
        EXPECT_FALSE(ResizeShape(*shape, c.to));
        // The cast holds because boxes, capsules and spheres all derive from
        // btConvexInternalShape; a compound in the table would break it.
        ExpectSameShape(static_cast<const btConvexInternalShape&>(*shape), static_cast<const btConvexInternalShape&>(*before));
    }
}

} // namespace

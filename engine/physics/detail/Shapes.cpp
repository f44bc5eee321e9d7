#include "engine/physics/detail/Shapes.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

namespace engine::detail {
namespace {
constexpr btScalar kMin = 1e-4f;

btScalar RadiusOf(const ShapeDesc& d) { return std::max<btScalar>(d.radius, kMin); }
} // namespace

std::unique_ptr<btCollisionShape> BuildShape(const ShapeDesc& d) {
    switch (d.kind) {
    case ShapeKind::Box: {
        btVector3 h(std::max(d.halfExtents.x, kMin), std::max(d.halfExtents.y, kMin), std::max(d.halfExtents.z, kMin));
        auto box = std::make_unique<btBoxShape>(h);
        // The margin lies inside the box; keep it small against thin boxes so the corners stay square enough.
        box->setMargin(std::min<btScalar>(0.04f, h.minAxis() == 0 ? h.x() * 0.25f : h[h.minAxis()] * 0.25f));
        return box;
    }
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(RadiusOf(d));
    case ShapeKind::Capsule: {
        btScalar r = RadiusOf(d);
        btScalar h = 2 * d.halfLength;
        if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    }
    return nullptr;
}

bool ResizeShape(btCollisionShape& shape, const ShapeDesc& d) {
    const btScalar r = RadiusOf(d);
    if (d.kind == ShapeKind::Sphere && shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        static_cast<btSphereShape&>(shape).setUnscaledRadius(r);
        return true;
    }
    if (d.kind != ShapeKind::Capsule || shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    auto& capsule = static_cast<btCapsuleShape&>(shape);
    const int up = capsule.getUpAxis();
    if (up != d.axis || capsule.getLocalScaling() != btVector3(1, 1, 1)) return false;
    // A capsule's constructor keeps half its height along its axis and the radius across, and the radius as
    // its margin (its own setMargin ignores any other): the same numbers here, so 0.5 * (2 * half) exactly.
    btVector3 dimensions(r, r, r);
    dimensions[up] = btScalar(0.5) * (2 * d.halfLength);
    capsule.setImplicitShapeDimensions(dimensions);
    capsule.btConvexInternalShape::setMargin(r);
    return true;
}

void Reshape(btCollisionObject& object, std::unique_ptr<btCollisionShape>& held, const ShapeDesc& d) {
    if (held && ResizeShape(*held, d)) return;
    std::unique_ptr<btCollisionShape> shape = BuildShape(d);
    object.setCollisionShape(shape.get());
    held = std::move(shape);
}

} // namespace engine::detail

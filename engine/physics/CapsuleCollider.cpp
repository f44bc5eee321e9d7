/*
 * Holds a capsule's radius, whole height and axis, and resolves them with the object's scale into
 * the radius and half segment length its physics shape is built from.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/detail/Checks.h"

#include <algorithm>

namespace engine {

void CapsuleCollider::Describe(TypeInfo<CapsuleCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float radius) {
    if (!detail::Accept(radius >= 0, *this, "CapsuleCollider radius", "must not be negative")) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!detail::Accept(height >= 0, *this, "CapsuleCollider height", "must not be negative")) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleAxis axis) {
    direction_ = axis;
    ShapeChanged();
}

detail::ShapeDesc CapsuleCollider::Shape(Vec3 scale) const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::Capsule;
    // Keeps the indexing below inside the vector even if the field holds a value outside the enum.
    int axis = std::clamp(int(direction_), 0, 2);
    Vec3 s = glm::abs(scale);
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    d.axis = axis;
    d.radius = std::abs(radius_) * across;
    // The caps come off the height: at scale 1, radius 0.5 and height 2 leave 0.5, while height
    // 0.8 would give -0.1 and becomes 0, a sphere.
    d.halfLength = std::max(0.0f, std::abs(height_) * s[axis] * 0.5f - d.radius);
    return d;
}

TOPPLE_REGISTER_COMPONENT(CapsuleCollider)

} // namespace engine

/*
 * Describes a sphere's radius for content and turns it, with the object's scale, into the shape
 * description physics builds from.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/detail/Checks.h"

#include <algorithm>

namespace engine {

void SphereCollider::Describe(TypeInfo<SphereCollider>& t) {
    DescribeBase(t);
    t.Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float radius) {
    if (!detail::Accept(radius >= 0, *this, "SphereCollider radius", "must not be negative")) return;
    radius_ = radius;
    ShapeChanged();
}

detail::ShapeDesc SphereCollider::Shape(Vec3 scale) const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::Sphere;
    Vec3 s = glm::abs(scale);
    // Absolute values keep mirrored scales positive: radius 0.5 at scale (1, -3, 2) gives 1.5.
    d.radius = std::abs(radius_) * std::max({s.x, s.y, s.z});
    return d;
}

TOPPLE_REGISTER_COMPONENT(SphereCollider)

} // namespace engine

/*
 * Keeps a box's edge lengths and turns them, with the object's scale, into the half extents its
 * physics shape is built from.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/detail/Checks.h"

namespace engine {

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
    DescribeBase(t);
    t.Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(Vec3 size) {
    if (!detail::Accept(size.x >= 0 && size.y >= 0 && size.z >= 0, *this, "BoxCollider size", "must not be negative"))
        return;
    size_ = size;
    ShapeChanged();
}

detail::ShapeDesc BoxCollider::Shape(Vec3 scale) const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::Box;
    // A mirrored scale still gives a positive box: size 2 at scale -3 gives 3.
    d.halfExtents = glm::abs(size_ * scale) * 0.5f;
    return d;
}

TOPPLE_REGISTER_COMPONENT(BoxCollider)

} // namespace engine

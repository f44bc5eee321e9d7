// A sphere collider; a non-uniform scale uses the largest of its axes for the radius.
//   auto* ball = obj.AddComponent<engine::SphereCollider>();
//   ball->SetRadius(0.25f);
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    TOPPLE_COMPONENT(SphereCollider)
public:
    static void Describe(TypeInfo<SphereCollider>& t);

    float radius() const { return radius_; }
    void SetRadius(float radius);

    detail::ShapeDesc Shape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
};

} // namespace engine

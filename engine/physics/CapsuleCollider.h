// A capsule collider: a segment along one local axis (`direction`) swept by a sphere of `radius`. `height` is
// the whole length including both caps; a height below twice the radius makes a sphere. Scale stretches the
// height by the axis's scale and the radius by the larger of the other two.
//   auto* body = guy.AddComponent<engine::CapsuleCollider>();
//   body->SetRadius(0.15f);  body->SetHeight(0.5f);  body->SetCenter({0, 0.25f, 0});
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
    TOPPLE_COMPONENT(CapsuleCollider)
public:
    static void Describe(TypeInfo<CapsuleCollider>& t);

    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    CapsuleAxis direction() const { return direction_; }
    void SetDirection(CapsuleAxis axis);

    detail::ShapeDesc Shape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    CapsuleAxis direction_ = CapsuleAxis::Y;
};

} // namespace engine

TOPPLE_ENUM(engine::CapsuleAxis, X, Y, Z)

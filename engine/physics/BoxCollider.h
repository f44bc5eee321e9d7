// A box collider: `size` is the full edge length along the object's local axes, before scale.
//   auto* box = piece.AddComponent<engine::BoxCollider>();
//   box->SetSize({1, 0.5f, 1});
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    TOPPLE_COMPONENT(BoxCollider)
public:
    static void Describe(TypeInfo<BoxCollider>& t);

    Vec3 size() const { return size_; }
    void SetSize(Vec3 size);

    detail::ShapeDesc Shape(Vec3 scale) const override;

private:
    Vec3 size_{1};
};

} // namespace engine

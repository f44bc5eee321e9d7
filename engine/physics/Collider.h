// Colliders give a scene object a shape in the physics world. `Collider` is the common base of BoxCollider,
// SphereCollider and CapsuleCollider: a centre in the object's local space, a trigger flag, friction and
// bounciness. A collider on an object with a RigidBody, or on a descendant of one, is part of that body (the
// nearest body above it); any other collider is static and follows its transform when the transform moves.
// The enabled flag takes the collider out of the world. Shapes are scaled by the object's world scale.
// Layers: a body's colliders meet others by the layer of the body's object (the collision matrix works per
// body); queries match each collider by the layer of its own object. Moving a collider's object relative to its
// body does not move the shape: re-enable the collider (or change its centre) to rebuild it. Moving it under
// another parent does: it joins the body now nearest above it (or becomes static), both bodies rebuilt.
// The physics world (PhysicsWorld) owns the Bullet side; each collider owns its own shape.
//   auto* box = obj.AddComponent<engine::BoxCollider>();
//   box->SetSize({1, 2, 1});
//   box->SetTrigger(true);
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Types.h"

#include <cstdint>
#include <memory>

namespace engine {

class RigidBody;
class PhysicsWorld;

namespace detail {
struct ColliderState;
class ContactTracker;

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// A collider's shape in its own frame (the object's rotation, at the scaled centre), scale applied.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 halfExtents{0};   // box
    float radius = 0;      // sphere, capsule
    float halfLength = 0;  // capsule: half the distance between the two cap centres
    int axis = 1;          // capsule: 0 = x, 1 = y, 2 = z
};
} // namespace detail

class Collider : public Component {
    TOPPLE_COMPONENT(Collider)
public:
    Collider();
    ~Collider() override;
    static void Describe(TypeInfo<Collider>& t);

    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Two surfaces grip with the mean of their frictions and bounce with the product of their bounciness; a body
    // with several colliders uses its first one's.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The body this collider belongs to while it is in the world; null for a static collider.
    RigidBody* attachedBody() const;
    // Grows with every collider made; query results and events are ordered by it.
    uint64_t id() const { return id_; }

    // The shape at a given world scale; each kind of collider says what it is.
    virtual detail::ShapeDesc Shape(Vec3 scale) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnRemove() override;

protected:
    // Derived types call this when their size changes, so the world rebuilds the shape.
    void ShapeChanged();
    // The base fields for a derived type's Describe table.
    template <class T>
    static void DescribeBase(TypeInfo<T>& t) {
        t.Field("center", static_cast<Vec3 T::*>(&Collider::center_))
            .Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))
            .Field("friction", static_cast<float T::*>(&Collider::friction_))
            .Field("bounciness", static_cast<float T::*>(&Collider::bounciness_));
    }

private:
    friend class PhysicsWorld;
    friend class detail::ContactTracker;
    Vec3 center_{0};
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    uint64_t id_;
    std::unique_ptr<detail::ColliderState> state_;
};

} // namespace engine

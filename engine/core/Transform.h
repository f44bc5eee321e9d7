// Placement of a scene object: local position, rotation and scale under its parent, with world-space views.
// Part of its SceneObject (never separate). World values are cached and recomputed after a change upstream;
// `Version()` grows on every change of this transform or an ancestor, so bridges (physics) can notice moves.
//   t.SetPosition({0, 1, 0});  t.Rotate({0, 90, 0});  Vec3 f = t.Forward();
//   t.SetParent(&platform, /*worldPositionStays=*/true);
#pragma once

#include "engine/math/Types.h"

#include <cstdint>
#include <string_view>

namespace engine {

class SceneObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return *owner_; }

    // ---- local ----
    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    Vec3 LocalEulerAngles() const;
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 degrees);
    void SetLocalPositionAndRotation(Vec3 p, Quat q);

    // ---- world ----
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const;
    Vec3 WorldScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees);
    void SetPositionAndRotation(Vec3 p, Quat q);
    const Mat4& LocalToWorld() const;
    const Mat4& WorldToLocal() const;

    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;
    void SetForward(Vec3 forward);

    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const;         // rotation only
    Vec3 InverseTransformDirection(Vec3 d) const;
    Vec3 TransformVector(Vec3 v) const;            // rotation and scale
    Vec3 InverseTransformVector(Vec3 v) const;

    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 target, Vec3 up = {0, 1, 0});

    // ---- hierarchy (delegates to the object) ----
    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform& GetChild(int index) const;
    Transform* Find(std::string_view path) const;
    Transform& Root() const;
    bool IsChildOf(const Transform& ancestor) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

    uint32_t Version() const;

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    void Validate() const;
    void Recompute() const;
    Vec3 PositionDownTheChain() const;

    // What a read walks up the chain for (the stamps and the source) first, then the local values, then the
    // world values: a descendant placed on its parent reads only the first few.
    SceneObject* owner_;
    // The transform whose world values are this one's: itself, or for one placed exactly on its parent the
    // parent's source. Always this transform or an ancestor, current whenever computedAt_ is.
    mutable const Transform* source_ = this;
    uint64_t stamp_ = 0;  // when this transform last changed, on a clock shared by all transforms
    mutable uint64_t computedAt_ = ~uint64_t(0);  // the latest stamp up the chain the world values stand for
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable bool inverseKnown_ = false;  // worldInverse_ matches world_
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Mat4 worldInverse_{1};
};

} // namespace engine

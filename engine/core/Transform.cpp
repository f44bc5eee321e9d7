#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Rotation.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

namespace {
// Ticks at every change of any transform; a transform's version is the latest tick of it and its ancestors,
// so a change reaches the descendants' versions without visiting them. 64 bits never wrap.
uint64_t gChangeClock = 0;
} // namespace

// Only the stamp: descendants see the change through their ancestors' stamps when they are next read, so a
// moving body never walks its subtree (a guy's animation objects and frames, most of them hidden).
void Transform::MarkDirty() { stamp_ = ++gChangeClock; }

uint32_t Transform::Version() const {
    uint64_t latest = stamp_;
    for (const SceneObject* p = owner_->parent_; p; p = p->parent_) latest = std::max(latest, p->transform_.stamp_);
    return uint32_t(latest);
}

// The cached world values stand for the latest stamp of this transform and its ancestors as they were
// computed; a newer one anywhere up the chain (a change, a new parent) computes them again, parents first.
void Transform::Validate() const {
    const SceneObject* parent = owner_->parent_;
    if (!parent) {
        if (stamp_ != computedAt_) {
            Recompute();
            computedAt_ = stamp_;
        }
        return;
    }
    const Transform& pt = parent->transform_;
    pt.Validate();
    const uint64_t latest = std::max(stamp_, pt.computedAt_);
    if (latest == computedAt_) return;
    // Placed on its parent and unchanged itself since (a change stamps it later than anything computed
    // before): only the parent's source can be another, so the local values need no second look. A new
    // parent stamps the child, so this never carries a source over from the old one.
    if (source_ != this && stamp_ <= computedAt_) source_ = pt.source_;
    else Recompute();
    computedAt_ = latest;
}

// The parent, if any, is valid.
void Transform::Recompute() const {
    const SceneObject* parent = owner_->parent_;
    if (parent && localPosition_ == Vec3(0) && localRotation_ == Quat(1, 0, 0, 0) && localScale_ == Vec3(1)) {
        // Placed exactly on its parent (a character's animation objects and their frames): the parent's values,
        // read where the parent reads them instead of copied down the chain at every move.
        source_ = parent->transform_.source_;
        return;
    }
    source_ = this;
    // Translation * rotation * scale, written out: the rotation's columns scaled, the position in the last.
    const glm::mat3 r = glm::toMat3(localRotation_);
    Mat4 local(Vec4(r[0] * localScale_.x, 0), Vec4(r[1] * localScale_.y, 0), Vec4(r[2] * localScale_.z, 0), Vec4(localPosition_, 1));
    if (parent) {
        const Transform& pt = *parent->transform_.source_;
        world_ = pt.world_ * local;
        worldRotation_ = glm::normalize(pt.worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    inverseKnown_ = false;
}

const Mat4& Transform::LocalToWorld() const {
    Validate();
    return source_->world_;
}

const Mat4& Transform::WorldToLocal() const {
    // Kept until the transform changes: children placed in world space (every body each step) ask for it.
    Validate();
    const Transform& s = *source_;
    if (!s.inverseKnown_) {
        s.worldInverse_ = glm::inverse(s.world_);
        s.inverseKnown_ = true;
    }
    return s.worldInverse_;
}

Vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation_); }

void Transform::SetLocalPosition(Vec3 p) { localPosition_ = p; MarkDirty(); }
void Transform::SetLocalRotation(Quat q) { localRotation_ = glm::normalize(q); MarkDirty(); }
void Transform::SetLocalScale(Vec3 s) { localScale_ = s; MarkDirty(); }
void Transform::SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }
void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

// A root's world position and rotation are its local ones, exactly as its world values hold them: no stamps to
// compare (a guy reads its own position in every physics step).
Vec3 Transform::Position() const {
    if (!owner_->parent_) return localPosition_;
    return PositionDownTheChain();
}

// Out of line: inlined, the chain's walk saved registers before the root's test as well.
[[gnu::noinline]] Vec3 Transform::PositionDownTheChain() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
    if (!owner_->parent_) return localRotation_;
    Validate();
    return source_->worldRotation_;
}

Vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }

Vec3 Transform::WorldScale() const {
    Vec3 s = localScale_;
    for (SceneObject* p = owner_->parent_; p; p = p->parent_) s *= p->transform_.localScale_;
    return s;
}

void Transform::SetPosition(Vec3 p) {
    if (SceneObject* parent = owner_->parent_) localPosition_ = Vec3(parent->transform_.WorldToLocal() * Vec4(p, 1));
    else localPosition_ = p;
    MarkDirty();
}

void Transform::SetRotation(Quat q) {
    q = glm::normalize(q);
    if (SceneObject* parent = owner_->parent_) localRotation_ = glm::normalize(glm::inverse(parent->transform_.Rotation()) * q);
    else localRotation_ = q;
    MarkDirty();
}

void Transform::SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    q = glm::normalize(q);
    if (SceneObject* parent = owner_->parent_) {
        localPosition_ = Vec3(parent->transform_.WorldToLocal() * Vec4(p, 1));
        localRotation_ = glm::normalize(glm::inverse(parent->transform_.Rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = q;
    }
    MarkDirty();
}

Vec3 Transform::Forward() const { return Rotation() * Vec3(0, 0, 1); }
Vec3 Transform::Right() const { return Rotation() * Vec3(1, 0, 0); }
Vec3 Transform::Up() const { return Rotation() * Vec3(0, 1, 0); }
void Transform::SetForward(Vec3 forward) { SetRotation(FacingRotation(forward, {0, 1, 0})); }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
Vec3 Transform::TransformDirection(Vec3 d) const { return Rotation() * d; }
Vec3 Transform::InverseTransformDirection(Vec3 d) const { return glm::inverse(Rotation()) * d; }
Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(LocalToWorld() * Vec4(v, 0)); }
Vec3 Transform::InverseTransformVector(Vec3 v) const { return Vec3(WorldToLocal() * Vec4(v, 0)); }

void Transform::Translate(Vec3 delta, Space space) {
    if (space == Space::Self) delta = TransformDirection(delta);
    SetPosition(Position() + delta);
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    Quat q = Euler(eulerDegrees);
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * Rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    Quat q = AngleAxis(degrees, axis);
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * Rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = AngleAxis(degrees, axis);
    Vec3 p = point + q * (Position() - point);
    SetPositionAndRotation(p, q * Rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - Position();
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(FacingRotation(d, up));
}

Transform* Transform::Parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->SetParent(parent ? parent->owner_ : nullptr, worldPositionStays);
}
int Transform::ChildCount() const { return owner_->ChildCount(); }
Transform& Transform::GetChild(int index) const { return owner_->Child(index).transform_; }
Transform* Transform::Find(std::string_view path) const {
    SceneObject* o = owner_->FindChild(path);
    return o ? &o->transform_ : nullptr;
}
Transform& Transform::Root() const { return owner_->Root().transform_; }
bool Transform::IsChildOf(const Transform& ancestor) const {
    return owner_ == ancestor.owner_ || owner_->IsDescendantOf(*ancestor.owner_);
}
int Transform::SiblingIndex() const { return owner_->SiblingIndex(); }
void Transform::SetSiblingIndex(int index) { owner_->SetSiblingIndex(index); }

} // namespace engine

// Bullet's shape for a collider's size, and the same shape given a new size in place. A gate's new guy grows
// in by its scale, so its capsule takes a new size every step for a fifth of a second; a new shape each time
// meant an allocation, a virtual destructor and Bullet's constructors for what is three numbers. Resized in
// place, a shape holds exactly what a new one of that size would (its dimensions and margin; the local
// scaling stays one). Bullet keeps nothing else from a shape: a manifold takes its breaking distance when it
// is made, whether the shape is new or resized. Only engine/physics uses this.
//   Reshape(*body, heldShape, desc);
#pragma once

#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <memory>

namespace engine::detail {

std::unique_ptr<btCollisionShape> BuildShape(const ShapeDesc& d);
// Gives the shape the size `d` says, if it is of d's kind (a capsule along d's axis, or a sphere); false,
// untouched, for any other (a box's dimensions depend on its margin's history: it is built again).
bool ResizeShape(btCollisionShape& shape, const ShapeDesc& d);
// Gives the object's shape, held by `held`, the size `d` says: in place where ResizeShape can, else a new shape
// that `held` keeps and the object takes.
void Reshape(btCollisionObject& object, std::unique_ptr<btCollisionShape>& held, const ShapeDesc& d);

} // namespace engine::detail

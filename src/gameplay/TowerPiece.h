// One piece of a tower (tag "Obstacle", with a collider). Only the lowest standing piece is active and takes
// damage; at no life left it dies once: it loses its rigid body, tells its tower, swells for 0.15 s and is
// destroyed. The tower's start hook sets `controller`.
//   if (piece->isActive) piece->Hurt(1);   // a guy that hits it
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/RigidBody.h"

namespace game {

class TowerController;

class TowerPiece : public engine::Component {
    TOPPLE_COMPONENT(TowerPiece)
public:
    bool isActive = false;                    // this is the lowest piece
    int life = 0;                             // hit points, set by the level data
    engine::Ref<engine::RigidBody> rigidbody;  // removed when the piece dies
    engine::Ref<TowerController> controller;  // set by the tower's start hook
    bool isDead = false;

    static constexpr float kPopTime = 0.15f;

    void Hurt(int amount);
    void Die();

    static void Describe(engine::TypeInfo<TowerPiece>& t);
};

} // namespace game

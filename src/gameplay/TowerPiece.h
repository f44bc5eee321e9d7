// One piece of a tower (tag "Obstacle", with a collider). Only the lowest standing piece is active and takes
// damage; at no life left it dies once: it loses its rigid body, tells its tower, swells for 0.15 s and is
// destroyed. Each hit that lands flashes the piece in `flashMaterial` for a moment; pieces of a tower are
// shaded light and dark in turn (the tower's start hook sets the shade), so a stack reads as separate pieces.
// The tower's start hook sets `controller`.
//   if (piece->isActive) piece->Hurt(1);   // a guy that hits it
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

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
    std::shared_ptr<engine::Material> flashMaterial;  // shown for a moment by each hit; none: no flash
    float darkShade = 0.8f;                          // tint of every other piece of a tower

    static constexpr float kPopTime = 0.15f;
    static constexpr float kFlashTime = 0.08f;

    void Hurt(int amount);
    void Die();
    void Flash();
    void EndFlash();
    // Light (false) or dark (true) shade for this piece's place in its stack.
    void SetShade(bool dark);
    bool Flashing() const { return !flashedFrom.empty(); }

    static void Describe(engine::TypeInfo<TowerPiece>& t);

private:
    std::vector<std::shared_ptr<engine::Material>> flashedFrom;  // the renderers' own materials during a flash
};

} // namespace game

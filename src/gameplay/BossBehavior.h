// A boss on top of a tower. Alive, its main body is simulated with its main collider while the ragdoll's
// limbs are kinematic with their colliders off; hits take life, shown on a world-space health bar, and
// (with `flashToggle`) flash the skinned renderers for 0.05 s. At no life left, or on falling into water,
// it dies once: the bar goes, the tower counts it out, the animation stops and the limbs take over as a
// ragdoll, tipped over away from the crowd so that it collapses where it stands instead of balancing on its
// legs. The tower's start hook sets `controller`; the boss owns none of the referenced parts.
//   if (!boss->isDead) boss->Hurt(noneWaiting ? 4 : 1);
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/math/Types.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <memory>
#include <vector>

namespace game {

class TowerController;

class BossBehavior : public engine::Component {
    TOPPLE_COMPONENT(BossBehavior)
public:
    int life = 0;                                            // hit points, set by the level data
    bool isDead = false;
    std::vector<engine::Ref<engine::RigidBody>> bodyRigidbodies;  // filled by the start hook
    std::vector<engine::Ref<engine::Collider>> bodyColliders;     // filled by the start hook
    engine::Ref<engine::Collider> mainCollider;              // enabled while alive
    engine::Ref<engine::RigidBody> mainRigidbody;            // simulated while alive
    engine::Ref<engine::Component> animator;                 // the animation player; disabled at death
    engine::Ref<TowerController> controller;                 // set by the tower's start hook
    engine::Ref<engine::Canvas> canvas;                      // holds the health bar
    engine::Ref<engine::Image> healthBar;                    // fill amount = life left

private:
    float totalLife = 0;  // life at start

    void Topple();

public:
    bool flashToggle = false;                       // hits flash
    bool canFlash = false;                          // a new flash may start
    std::shared_ptr<engine::Template> waterSplash;  // spawned on falling into water
    // At death every limb starts moving away from the crowd at this many metres per second for each metre
    // it stands above the boss's feet: the ragdoll topples about its feet rather than being thrown.
    float deathTopple = 2.2f;

    static constexpr float kFlashTime = 0.05f;

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Hurt(int amount);
    void Flash();
    void FinishFlash();
    void EnableFlash();
    void Die();
    void DieTest();

    float TotalLife() const { return totalLife; }
    // Level ground direction of the push at death: away from the platform the guys are fired from, or
    // world forward when there is none.
    engine::Vec3 PushDirection() const;

    static void Describe(engine::TypeInfo<BossBehavior>& t);
};

} // namespace game

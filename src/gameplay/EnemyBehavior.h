// A small enemy a fired guy can kill by running into it: a killable enemy dies once, leaves a red stain
// through its Splatter (when it has one) and vanishes at once or, with `deathFlash`, pops and greys first.
// Its object (tag "Enemy", layer "Obstacle") also carries a disabled GuyBehavior, which the level flow
// enables when a proceed turns the enemy into one of the player's guys.
//   if (enemy->isKillable && !enemy->isDead) enemy->Die();
#pragma once

#include "engine/core/Component.h"

namespace game {

class Splatter;

class EnemyBehavior : public engine::Component {
    TOPPLE_COMPONENT(EnemyBehavior)
public:
    bool isKillable = false;  // only a killable enemy dies
    bool isDead = false;
    bool deathFlash = false;  // on death, pop and grey instead of vanishing at once

private:
    engine::Ref<Splatter> splatter;  // on the enemy's own object; may be absent

public:
    void OnCreate() override;
    void Die();

    static void Describe(engine::TypeInfo<EnemyBehavior>& t);
};

} // namespace game

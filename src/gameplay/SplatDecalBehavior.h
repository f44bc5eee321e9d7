// A stain (splat decal) handed out by the object pool: it grows in when it first starts and, with
// `hasLife`, shrinks away `lifetime` seconds later and goes back to the pool at full size. The start hook
// runs once per stain object, so a stain handed out again shows at once at full size and is not timed out.
//   stainTemplate->root->AddComponent<SplatDecalBehavior>()->hasLife = true;
//   engine::ObjectPool::Current().Spawn(stainTemplate, hitPoint, rotation);
#pragma once

#include "engine/core/Component.h"

namespace game {

class SplatDecalBehavior : public engine::Component {
    TOPPLE_COMPONENT(SplatDecalBehavior)
public:
    float lifetime = 7;    // seconds from the stain's start to its removal
    bool hasLife = false;  // removed after `lifetime`; otherwise it stays

    void OnStart() override;

    static void Describe(engine::TypeInfo<SplatDecalBehavior>& t);

private:
    void Die();
};

} // namespace game

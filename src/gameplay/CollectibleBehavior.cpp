/*
 * Pays out a collectible once: the first Collect sets a flag that stops later ones, then starts
 * the pop, whose completion destroys the object, and gives the rewards in the same call without
 * waiting for it. OnStart supplies the camera, which only the icon needs.
 */
#include "src/gameplay/CollectibleBehavior.h"
#include "src/presentation/GameSounds.h"

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "src/game/GameManager.h"
#include "src/gameplay/GameplayCamera.h"
#include "src/gameplay/HudLinks.h"
#include "src/presentation/Essentials.h"

namespace game {

void CollectibleBehavior::Describe(engine::TypeInfo<CollectibleBehavior>& t) {
    t.Field("deathParticle", &CollectibleBehavior::deathParticle)
        .Field("rotateSpeed", &CollectibleBehavior::rotateSpeed)
        .Field("currencyValue", &CollectibleBehavior::currencyValue)
        .Method("Collect", &CollectibleBehavior::Collect);
}

void CollectibleBehavior::OnStart() { cam = GameplayCamera::MainCameraObject(); }

void CollectibleBehavior::Collect() {
    if (isCollected) return;
    isCollected = true;
    const engine::Vec3 here = transform().Position();
    if (deathParticle && deathParticle->Root()) engine::Instantiate(deathParticle->Root(), here, engine::kIdentity);

    // Only x is read, so a scale of (2, 1, 1) ends as 3 on all three axes.
    const float s = 1.5f * transform().LocalScale().x;
    // Something else may destroy the object during the pop, so the callback holds a checked
    // reference.
    engine::Ref<engine::SceneObject> self = &sceneObject();
    engine::Tween::Scale(sceneObject(), engine::Vec3(s), kPopTime, {.ease = engine::Ease::OutSine}).OnComplete([self] {
        if (self) engine::Destroy(self.Get());
    });

    if (cam) HudLinks::CreateUICollectible(GameplayCamera::WorldToScreenPoint(*cam, here));
    Essentials::Vibrate(HapticTypes::RigidImpact);
    PlayCue(SoundCue::Coin);
    if (GameManager::instance) GameManager::instance->AddCurrency(currencyValue);
}

TOPPLE_REGISTER_COMPONENT(CollectibleBehavior)

} // namespace game

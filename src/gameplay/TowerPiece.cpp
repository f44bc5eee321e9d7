#include "src/gameplay/TowerPiece.h"
#include "src/presentation/GameSounds.h"

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tween.h"
#include "src/gameplay/TowerController.h"
#include "src/gameplay/TowerElementCreator.h"

namespace game {

void TowerPiece::Describe(engine::TypeInfo<TowerPiece>& t) {
    t.Field("life", &TowerPiece::life).Field("rigidbody", &TowerPiece::rigidbody).Method("Die", &TowerPiece::Die);
}

void TowerPiece::Hurt(int amount) {
    if (!isActive) return;
    PlayCue(SoundCue::Hit, 0.8f);
    life -= amount;
    if (life <= 0) Die();
}

void TowerPiece::Die() {
    if (isDead) return;
    isDead = true;
    if (rigidbody) engine::Destroy(rigidbody.Get());
    isActive = false;
    if (controller) controller->UpdateTower();
    engine::Ref<engine::SceneObject> self = &sceneObject();
    engine::Tween::Scale(sceneObject(), 1.25f * transform().LocalScale(), kPopTime).OnComplete([self] {
        if (self) engine::Destroy(self.Get());
    });
}

TOPPLE_REGISTER_COMPONENT(TowerPiece)
TOPPLE_REGISTER_COMPONENT(TowerElementCreator)

} // namespace game

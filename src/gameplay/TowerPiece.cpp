/*
 * Handles damage, the hit flash and the death of one tower piece. Hurt flashes the piece and takes
 * life off; Die then reports to the tower, which activates the next piece, while this one swells
 * and is destroyed.
 */
#include "src/gameplay/TowerPiece.h"
#include "src/presentation/GameSounds.h"

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "src/gameplay/TowerController.h"
#include "src/gameplay/TowerElementCreator.h"

namespace game {

void TowerPiece::Describe(engine::TypeInfo<TowerPiece>& t) {
    t.Field("life", &TowerPiece::life)
        .Field("rigidbody", &TowerPiece::rigidbody)
        .Field("flashMaterial", &TowerPiece::flashMaterial)
        .Field("darkShade", &TowerPiece::darkShade)
        .Method("Die", &TowerPiece::Die)
        .Method("EndFlash", &TowerPiece::EndFlash);
}

void TowerPiece::Hurt(int amount) {
    if (!isActive) return;
    PlayCue(SoundCue::Hit, 0.8f);
    Flash();
    life -= amount;
    if (life <= 0) Die();
}

void TowerPiece::Die() {
    if (isDead) return;
    // Set before the tower is told, so a second call cannot take another piece off its list.
    isDead = true;
    if (rigidbody) engine::Destroy(rigidbody.Get());
    isActive = false;
    if (controller) controller->UpdateTower();
    engine::Ref<engine::SceneObject> self = &sceneObject();
    engine::Tween::Scale(sceneObject(), 1.25f * transform().LocalScale(), kPopTime).OnComplete([self] {
        if (self) engine::Destroy(self.Get());
    });
}

void TowerPiece::Flash() {
    if (!flashMaterial) return;
    // Only the first hit of a flash saves the materials; a second within 0.08 s would save the
    // flash material as the piece's own.
    if (!Flashing()) {
        for (auto* r : sceneObject().GetComponentsInTree<engine::MeshRenderer>()) {
            flashedFrom.push_back(r->material);
            r->material = flashMaterial;
        }
    }
    // Restarts the timer, so the flash ends 0.08 s after the latest hit.
    CancelInvoke("EndFlash");
    Invoke("EndFlash", kFlashTime);
}

void TowerPiece::EndFlash() {
    auto renderers = sceneObject().GetComponentsInTree<engine::MeshRenderer>();
    // Materials are matched by position, so the renderers must come back in the order Flash saw
    // them.
    for (size_t i = 0; i < renderers.size() && i < flashedFrom.size(); ++i) renderers[i]->material = flashedFrom[i];
    flashedFrom.clear();
}

void TowerPiece::SetShade(bool dark) {
    const float shade = dark ? darkShade : 1.0f;
    for (auto* r : sceneObject().GetComponentsInTree<engine::MeshRenderer>()) r->tint = {shade, shade, shade, 1};
}

TOPPLE_REGISTER_COMPONENT(TowerPiece)
TOPPLE_REGISTER_COMPONENT(TowerElementCreator)

} // namespace game

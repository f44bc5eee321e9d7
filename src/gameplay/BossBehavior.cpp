#include "src/gameplay/BossBehavior.h"
#include "engine/core/Layers.h"
#include "src/presentation/GameSounds.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "src/gameplay/LevelFlow.h"
#include "src/gameplay/MeshMaterials.h"
#include "src/gameplay/PlatformBehavior.h"
#include "src/gameplay/TowerController.h"
#include "src/gameplay/WaterInteraction.h"
#include "src/presentation/Essentials.h"

#include <algorithm>

namespace game {

void BossBehavior::Describe(engine::TypeInfo<BossBehavior>& t) {
    t.Field("life", &BossBehavior::life)
        .Field("mainCollider", &BossBehavior::mainCollider)
        .Field("mainRigidbody", &BossBehavior::mainRigidbody)
        .Field("animator", &BossBehavior::animator)
        .Field("canvas", &BossBehavior::canvas)
        .Field("healthBar", &BossBehavior::healthBar)
        .Field("flashToggle", &BossBehavior::flashToggle)
        .Field("waterSplash", &BossBehavior::waterSplash)
        .Field("deathTopple", &BossBehavior::deathTopple)
        .Method("Flash", &BossBehavior::Flash)
        .Method("FinishFlash", &BossBehavior::FinishFlash)
        .Method("EnableFlash", &BossBehavior::EnableFlash)
        .Method("Die", &BossBehavior::Die)
        .Method("DieTest", &BossBehavior::DieTest)
        .Method("Hurt", &BossBehavior::Hurt);
}

void BossBehavior::OnStart() {
    bodyRigidbodies.clear();
    bodyColliders.clear();
    for (auto* body : sceneObject().GetComponentsInTree<engine::RigidBody>()) bodyRigidbodies.emplace_back(body);
    for (auto* collider : sceneObject().GetComponentsInTree<engine::Collider>()) bodyColliders.emplace_back(collider);
    for (auto& body : bodyRigidbodies) body->SetKinematic(true);
    for (auto& collider : bodyColliders) collider->SetEnabled(false);
    // The main parts may be among the body parts: they are set after them, so they end up right.
    if (mainCollider) mainCollider->SetEnabled(true);
    if (mainRigidbody) mainRigidbody->SetKinematic(false);
    canFlash = true;
    totalLife = float(life);
}

void BossBehavior::Hurt(int amount) {
    PlayCue(SoundCue::Hit);
    life -= amount;
    if (healthBar) healthBar->SetFillAmount(totalLife > 0 ? float(life) / totalLife : 0.0f);
    if (flashToggle && canFlash) Flash();
    if (life <= 0) Die();
}

void BossBehavior::Flash() {
    canFlash = false;
    Invoke("FinishFlash", kFlashTime);
    SetMeshMaterials(sceneObject(), Essentials::GetMaterial(Materials::DEADGUY), MeshRenderers::SKINNED);
}

void BossBehavior::FinishFlash() {
    Invoke("EnableFlash", kFlashTime);
    SetMeshMaterials(sceneObject(), Essentials::GetMaterial(Materials::REDGUY), MeshRenderers::SKINNED);
}

void BossBehavior::EnableFlash() { canFlash = true; }

void BossBehavior::Die() {
    if (isDead) return;
    if (canvas) canvas->sceneObject().SetActive(false);
    if (controller) controller->RemoveBoss();
    isDead = true;
    if (animator) animator->SetEnabled(false);
    for (auto& body : bodyRigidbodies)
        if (body) body->SetKinematic(false);
    for (auto& collider : bodyColliders)
        if (collider) collider->SetEnabled(true);
    if (mainCollider) mainCollider->SetEnabled(false);
    if (mainRigidbody) mainRigidbody->SetKinematic(true);
    // The fallen ragdoll lies with the dead guys: it still rests on the ground but no longer blocks the
    // crowd, which would otherwise be kept from the firing area for good when it lands on their platform.
    const int deadLayer = engine::Layers::NameToLayer("GuyDead");
    if (deadLayer >= 0) {
        for (auto& body : bodyRigidbodies)
            if (body) body->sceneObject().SetLayer(deadLayer);
        for (auto& collider : bodyColliders)
            if (collider) collider->sceneObject().SetLayer(deadLayer);
    }
    Topple();
}

engine::Vec3 BossBehavior::PushDirection() const {
    engine::Vec3 away{0, 0, 1};
    if (LevelFlow* flow = LevelFlow::singleton.Get(); flow && flow->currentPlatform) {
        engine::Vec3 d = transform().Position() - flow->currentPlatform->transform().Position();
        d.y = 0;
        if (glm::length(d) > 0.01f) away = glm::normalize(d);
    }
    return away;
}

void BossBehavior::Topple() {
    // Released limbs keep the still pose of the kinematic ones, and the box legs hold the body up like a
    // table; a velocity that grows with height turns the whole body over about its feet.
    const engine::Vec3 away = PushDirection();
    const float feet = transform().Position().y;
    for (auto& body : bodyRigidbodies) {
        if (!body || body->isKinematic()) continue;
        const float height = std::max(0.0f, body->transform().Position().y - feet);
        body->SetVelocity(away * (deathTopple * height));
    }
}

void BossBehavior::DieTest() { Die(); }

void BossBehavior::OnTriggerEnter(engine::Collider& other) {
    if (isDead || !other.sceneObject().HasTag("Water")) return;
    Die();
    SpawnWaterSplash(waterSplash, sceneObject(), other.sceneObject());
}

TOPPLE_REGISTER_COMPONENT(BossBehavior)

} // namespace game

/*
 * Kills an enemy at most once. Die sets isDead before any effect, so a repeated call during the
 * pop returns early; the object is then destroyed either directly or when the tween completes.
 */
#include "src/gameplay/EnemyBehavior.h"

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "src/gameplay/MeshMaterials.h"
#include "src/gameplay/Splatter.h"
#include "src/presentation/Essentials.h"

namespace game {

void EnemyBehavior::Describe(engine::TypeInfo<EnemyBehavior>& t) {
    t.Field("isKillable", &EnemyBehavior::isKillable)
        .Field("deathFlash", &EnemyBehavior::deathFlash)
        .Method("Die", &EnemyBehavior::Die);
}

void EnemyBehavior::OnCreate() { splatter = GetComponent<Splatter>(); }

void EnemyBehavior::Die() {
    if (!isKillable || isDead) return;
    isDead = true;
    if (splatter) splatter->SplatEnemy();
    if (!deathFlash) {
        engine::Destroy(&sceneObject());
        return;
    }
    engine::Ref<engine::SceneObject> self = &sceneObject();
    // Scaling the current size keeps the proportions: (1, 2, 1) swells to (1.25, 2.5, 1.25) within
    // 0.05 s.
    engine::Tween::Scale(sceneObject(), 1.25f * transform().LocalScale(), 0.05f).OnComplete([self] {
        if (self) engine::Destroy(self.Get());
    });
    SetMeshMaterials(sceneObject(), Essentials::GetMaterial(Materials::DEADGUY));
}

TOPPLE_REGISTER_COMPONENT(EnemyBehavior)

} // namespace game

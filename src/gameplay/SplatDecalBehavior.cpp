/*
 * Animates a stain's scale at both ends of its life, and hands it back to the object pool once the
 * closing shrink completes.
 */
#include "src/gameplay/SplatDecalBehavior.h"

#include "engine/core/SceneObject.h"
#include "engine/services/ObjectPool.h"
#include "engine/tween/Tween.h"

namespace game {

void SplatDecalBehavior::Describe(engine::TypeInfo<SplatDecalBehavior>& t) {
    t.Field("lifetime", &SplatDecalBehavior::lifetime)
        .Field("hasLife", &SplatDecalBehavior::hasLife)
        .Method("Die", &SplatDecalBehavior::Die);
}

void SplatDecalBehavior::OnStart() {
    // Read before the shrink, because it is the size to grow back to: a scale of 3 starts at 1 and
    // reaches 3 in 0.1 s.
    const engine::Vec3 s = transform().LocalScale();
    transform().SetLocalScale(s / 3.0f);
    engine::Tween::Scale(sceneObject(), s, 0.1f, {.ease = engine::Ease::OutCirc});
    if (hasLife) Invoke("Die", lifetime);
}

void SplatDecalBehavior::Die() {
    const engine::Vec3 s = transform().LocalScale();
    // The callback runs after the tween, so it holds a reference it can test in case the stain was
    // destroyed meanwhile.
    engine::Ref<engine::SceneObject> stain = &sceneObject();
    engine::Tween::Scale(sceneObject(), s / 3.0f, 0.1f, {.ease = engine::Ease::OutCirc}).OnComplete([stain, s] {
        if (!stain) return;
        engine::ObjectPool::Current().Recycle(stain.Get());
        // Back to full size, so the copy handed out next time shows whole.
        stain->transform().SetLocalScale(s);
    });
}

TOPPLE_REGISTER_COMPONENT(SplatDecalBehavior)

} // namespace game

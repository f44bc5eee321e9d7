/*
 * Runs two scale tweens on one object from a single call, the second held back by its delay, and
 * ends the object's life from the second one's completion callback.
 */
#include "src/game/MessageAnimation.h"

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace game {

int PopInAndOut(engine::SceneObject& object, const PopSettings& settings) {
    object.transform().SetLocalScale(settings.from);
    engine::Tween::Scale(object, settings.to, settings.growTime, {.ease = settings.growEase});
    // The callback runs later, so it captures a Ref that can be tested first, not a raw reference.
    engine::Ref<engine::SceneObject> self = &object;
    return engine::Tween::Scale(object, engine::Vec3(0), settings.shrinkTime,
                                {.ease = engine::Ease::InQuad,
                                 .delay = settings.shrinkDelay,
                                 .onComplete = [self] {
                                     if (self) engine::Destroy(self.Get());
                                 }})
        .Id();
}

} // namespace game

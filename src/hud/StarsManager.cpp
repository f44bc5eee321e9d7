/*
 * Starts one scale tween per star and leaves the rest to the tweens: the index sets each delay,
 * and the completion callback swaps the picture. No progress is kept in the component.
 */
#include "src/hud/StarsManager.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

#include <algorithm>

namespace game {

void StarsManager::FillStars(int count) {
    if (count > int(starImages.size()))
        engine::Log::Error("StarsManager on \"" + sceneObject().name() + "\": asked to fill " + std::to_string(count) +
                           " stars of " + std::to_string(starImages.size()));
    // The cut comes after the error line, so the message carries the count asked for. A zero or
    // negative count skips the loop.
    count = std::min(count, int(starImages.size()));
    for (int i = 0; i < count; ++i) {
        engine::Image* star = starImages[size_t(i)].Get();
        // An unset entry is skipped but keeps its turn: with the second of three missing, the
        // third still starts at 0.4 s.
        if (!star) continue;
        engine::Ref<engine::Image> starRef = star;
        // The callback runs after this function has returned, so it owns a copy of the name and a
        // Ref it can test.
        const std::string picture = filledStar;
        engine::Tween::Scale(star->sceneObject(), star->transform().LocalScale() * kPopScale, kPopSeconds,
                             {.delay = kPopSeconds * float(i), .loop = engine::LoopType::PingPong, .loops = 1,
                              .onComplete = [starRef, picture] {
                                  if (starRef) starRef->SetSprite(picture);
                              }});
    }
}

void StarsManager::Describe(engine::TypeInfo<StarsManager>& t) {
    t.Field("filledStar", &StarsManager::filledStar)
     .Field("starImages", &StarsManager::starImages)
     .Method("FillStars", &StarsManager::FillStars);
}

TOPPLE_REGISTER_COMPONENT(StarsManager)

} // namespace game

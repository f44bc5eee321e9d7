/*
 * Each enable restarts the scale at its beginning value and hands the rest to a delayed, eased
 * tween.
 */
#include "src/hud/UIScaleFromTo.h"

#include "engine/tween/Tween.h"

namespace game {

void UIScaleFromTo::OnEnable() {
    // The laid-out scale has to be read before the next line overwrites it with from.
    if (toOriginalSize) to = transform().LocalScale();
    transform().SetLocalScale(from);
    engine::Tween::Scale(sceneObject(), to, time, {.ease = easeType, .delay = delay});
}

void UIScaleFromTo::Describe(engine::TypeInfo<UIScaleFromTo>& t) {
    t.Field("from", &UIScaleFromTo::from)
     .Field("to", &UIScaleFromTo::to)
     .Field("toOriginalSize", &UIScaleFromTo::toOriginalSize)
     .Field("time", &UIScaleFromTo::time)
     .Field("delay", &UIScaleFromTo::delay)
     .Field("easeType", &UIScaleFromTo::easeType);
}

TOPPLE_REGISTER_COMPONENT(UIScaleFromTo)

} // namespace game

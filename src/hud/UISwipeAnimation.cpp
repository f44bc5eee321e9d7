/*
 * Starts a single endless ping-pong tween on the local x position, with no per-frame work here.
 */
#include "src/hud/UISwipeAnimation.h"

#include "engine/tween/Tween.h"

namespace game {

void UISwipeAnimation::OnStart() {
    // The swing is relative to the starting position: x = 50 with xAmount 300 travels between 50
    // and 350.
    engine::Tween::MoveLocalX(sceneObject(), transform().LocalPosition().x + xAmount, time,
                              {.ease = engine::Ease::Linear, .loop = engine::LoopType::PingPong,
                               .loops = engine::kForever});
}

void UISwipeAnimation::Describe(engine::TypeInfo<UISwipeAnimation>& t) {
    t.Field("xAmount", &UISwipeAnimation::xAmount).Field("time", &UISwipeAnimation::time);
}

TOPPLE_REGISTER_COMPONENT(UISwipeAnimation)

} // namespace game

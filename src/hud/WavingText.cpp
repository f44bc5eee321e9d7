/*
 * Sets the beginning scale once, then leaves the pulse to an endless ping-pong tween.
 */
#include "src/hud/WavingText.h"

#include "engine/tween/Tween.h"

namespace game {

void WavingText::OnStart() {
    const engine::Vec3 scale = transform().LocalScale();
    // Both ends multiply the scale read above: laid out at 2, factors 0.9 and 1.1 pulse between
    // 1.8 and 2.2.
    transform().SetLocalScale(scale * beginScale);
    engine::Tween::Scale(sceneObject(), scale * endScale, period,
                         {.ease = tweenType, .loop = engine::LoopType::PingPong, .loops = engine::kForever});
}

void WavingText::Describe(engine::TypeInfo<WavingText>& t) {
    t.Field("period", &WavingText::period)
     .Field("tweenType", &WavingText::tweenType)
     .Field("beginScale", &WavingText::beginScale)
     .Field("endScale", &WavingText::endScale);
}

TOPPLE_REGISTER_COMPONENT(WavingText)

} // namespace game

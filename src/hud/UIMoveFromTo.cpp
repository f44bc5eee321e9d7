#include "src/hud/UIMoveFromTo.h"

#include "engine/core/Log.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Ui.h"

namespace game {

void UIMoveFromTo::OnEnable() { Move(); }

void UIMoveFromTo::Move() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) {
        engine::Log::Error("UIMoveFromTo on \"" + sceneObject().name() + "\": the element has no RectTransform");
        return;
    }
    if (toOriginalPoint) to = engine::Vec3(rect->AnchoredPosition(), 0);
    rect->SetAnchoredPosition({from.x, from.y});
    engine::UiTween::MoveAnchored(*rect, {to.x, to.y}, time, {.ease = easeType, .delay = delay});
}

void UIMoveFromTo::MoveTransform() {
    // Screen pixels to canvas units: 1080 / the screen width on screens of the reference shape or taller.
    const float scale = engine::Ui::CanvasScale();
    const float k = scale > 0 ? 1 / scale : 1;
    const engine::Vec3 start = from * k;
    transform().SetPosition(start);
    // The start is fixed here rather than read when the move begins: the icon is re-parented right after
    // this call, and the enable slide may touch it before a delayed move begins.
    engine::Tween::Move(sceneObject(), to, time, {.ease = easeType, .delay = delay}).SetFrom(start);
}

void UIMoveFromTo::Describe(engine::TypeInfo<UIMoveFromTo>& t) {
    t.Field("from", &UIMoveFromTo::from)
     .Field("to", &UIMoveFromTo::to)
     .Field("toOriginalPoint", &UIMoveFromTo::toOriginalPoint)
     .Field("time", &UIMoveFromTo::time)
     .Field("delay", &UIMoveFromTo::delay)
     .Field("easeType", &UIMoveFromTo::easeType)
     .Method("Move", &UIMoveFromTo::Move)
     .Method("MoveTransform", &UIMoveFromTo::MoveTransform);
}

TOPPLE_REGISTER_COMPONENT(UIMoveFromTo)

} // namespace game

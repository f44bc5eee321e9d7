/*
 * Fills in a message label and starts its scale and drift tweens in one call, after which the
 * tweens carry the message to its end with no per-frame code here.
 */
#include "src/game/MessageUI.h"

#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "src/game/MessageAnimation.h"

namespace game {

void MessageUI::Describe(engine::TypeInfo<MessageUI>& t) { t.Field("messageText", &MessageUI::messageText); }

void MessageUI::SetMessage(engine::Vec3 position, const std::string& message, engine::Vec3 moveTo, float size,
                           float life, float moveTime, float scaleInTime, float scaleOutTime) {
    engine::RectTransform* rect = GetComponent<engine::RectTransform>();
    if (rect) rect->SetAnchoredPosition({position.x, position.y});
    if (messageText) messageText->SetText(message);
    // The delay counts from now, not from the end of the growth: life 1 and scaleInTime 0.3 start
    // the shrink at 0.7 s, and scaleOutTime 0.2 ends the message at 0.9 s.
    PopInAndOut(sceneObject(), {.from = engine::Vec3(0), .to = engine::Vec3(size), .growTime = scaleInTime,
                               .shrinkDelay = life - scaleInTime, .shrinkTime = scaleOutTime});
    // Without a rect the message still grows and shrinks in place; just the drift is left out.
    if (!rect) return;
    engine::Ref<engine::RectTransform> r = rect;
    engine::Tween::ValueVec3(
        r, [r] { const engine::Vec2 p = r->AnchoredPosition(); return engine::Vec3(p.x, p.y, 0); },
        [r](engine::Vec3 p) { r->SetAnchoredPosition({p.x, p.y}); }, engine::Vec3(moveTo.x, moveTo.y, 0), moveTime,
        {.ease = engine::Ease::InSine});
}

TOPPLE_REGISTER_COMPONENT(MessageUI)

} // namespace game

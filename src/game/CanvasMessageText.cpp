/*
 * Copies a text template under this object, places the copy at the message point and hands it to
 * the pop-in animation.
 */
#include "src/game/CanvasMessageText.h"

#include "engine/core/World.h"
#include "engine/ui/TextLabel.h"
#include "src/game/MessageAnimation.h"

namespace game {

void CanvasMessageText::Describe(engine::TypeInfo<CanvasMessageText>& t) {
    t.Field("textTemplate", &CanvasMessageText::textTemplate).Field("messagePoint", &CanvasMessageText::messagePoint);
}

void CanvasMessageText::CreateText(const std::string& text) {
    // An unset or empty template, or no message point, drops the text silently.
    if (!textTemplate || !textTemplate->Root() || !messagePoint) return;
    engine::SceneObject* copy =
        engine::Instantiate(textTemplate->Root(), messagePoint->transform().Position(), engine::kIdentity, &sceneObject());
    if (!copy) return;
    if (auto* label = copy->GetComponentInTree<engine::TextLabel>(true)) label->SetText(text);
    // Read before the animation starts: the template's own scale is the full size, so 2 grows from
    // 0.2 to 2.
    const engine::Vec3 scale = copy->transform().LocalScale();
    // Visible for 1.1 s: 0.9 s before the shrink, 0.2 s of shrinking.
    PopInAndOut(*copy, {.from = 0.1f * scale, .to = scale, .growTime = 0.3f, .shrinkDelay = 0.9f, .shrinkTime = 0.2f});
}

TOPPLE_REGISTER_COMPONENT(CanvasMessageText)

} // namespace game

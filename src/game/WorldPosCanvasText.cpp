#include "src/game/WorldPosCanvasText.h"

#include "engine/core/World.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Ui.h"
#include "src/game/MessageAnimation.h"

namespace game {

void WorldPosCanvasText::Describe(engine::TypeInfo<WorldPosCanvasText>& t) {
    t.Field("textTemplate", &WorldPosCanvasText::textTemplate);
}

void WorldPosCanvasText::CreateText(engine::Vec3 worldPos, const std::string& text) {
    if (!textTemplate || !textTemplate->Root()) return;
    // World positions of screen-canvas elements are canvas units, so the projected point is taken in them too.
    const engine::Vec3 canvasPoint = engine::Ui::WorldToCanvas(worldPos);
    const engine::Vec3 at{canvasPoint.x + kOffsetRight, canvasPoint.y, 0};
    engine::SceneObject* copy = engine::Instantiate(textTemplate->Root(), at, engine::kIdentity, &sceneObject());
    if (!copy) return;
    if (auto* label = copy->GetComponentInTree<engine::TextLabel>(true)) label->SetText(text.empty() ? "+1" : text);
    const engine::Vec3 scale = copy->transform().LocalScale();
    // The shrink begins while the growth still runs, so the text only flashes up.
    PopInAndOut(*copy, {.from = 0.1f * scale, .to = scale, .growTime = 0.3f, .shrinkDelay = 0.2f, .shrinkTime = 0.2f});
}

TOPPLE_REGISTER_COMPONENT(WorldPosCanvasText)

} // namespace game

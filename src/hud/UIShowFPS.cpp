/*
 * Rewrites the label from the unscaled frame time, truncated: 0.016 s gives 62.5, shown as 62.
 */
#include "src/hud/UIShowFPS.h"

#include "engine/core/Time.h"

#include <string>

namespace game {

void UIShowFPS::OnStart() { fpsText = GetComponent<engine::TextLabel>(); }

void UIShowFPS::OnFrame() {
    const float dt = engine::Time::UnscaledDeltaTime();
    if (!fpsText || dt <= 0) return;
    fpsText->SetText(std::to_string(int(1 / dt)));
}

TOPPLE_REGISTER_COMPONENT(UIShowFPS)

} // namespace game

/*
 * Schedules a single delayed call at start that switches on the Button beside this component.
 */
#include "src/hud/UIButtonDelay.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace game {

// The delay runs from the first start, so showing the panel again does not schedule another wait.
void UIButtonDelay::OnStart() { Invoke("Activate", time); }

void UIButtonDelay::Activate() {
    if (auto* button = GetComponent<engine::Button>())
        button->SetEnabled(true);
    else
        engine::Log::Error("UIButtonDelay on \"" + sceneObject().name() + "\": the element has no Button to enable");
}

void UIButtonDelay::Describe(engine::TypeInfo<UIButtonDelay>& t) {
    t.Field("time", &UIButtonDelay::time).Method("Activate", &UIButtonDelay::Activate);
}

TOPPLE_REGISTER_COMPONENT(UIButtonDelay)

} // namespace game

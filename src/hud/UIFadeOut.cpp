/*
 * Runs a fade from each enable to the object's own deactivation. Completed switches the object
 * off, which makes the next SetActive(true) a fresh enable that starts the cycle again.
 */
#include "src/hud/UIFadeOut.h"

#include "engine/core/Log.h"
#include "engine/tween/UiTweens.h"

namespace game {

void UIFadeOut::OnEnable() {
    if (!canvasGroup) {
        engine::Log::Error("UIFadeOut on \"" + sceneObject().name() + "\": canvasGroup is not set");
        return;
    }
    engine::Tween::Cancel(tweenId);  // a fade cut short by an earlier disable
    // The last fade left alpha at 0, so without this reset a second showing would be invisible. It
    // follows the cancel so that an old tween cannot overwrite it.
    canvasGroup->alpha = 1;
    // The tween can outlast this component, so its callback tests a Ref before calling Completed.
    engine::Ref<UIFadeOut> self = this;
    tweenId = engine::UiTween::Alpha(*canvasGroup, 0, time,
                                     {.ease = engine::Ease::InSine, .delay = delay, .onComplete = [self] {
                                          if (self) self->Completed();
                                      }})
                  .Id();
}

void UIFadeOut::Completed() { sceneObject().SetActive(false); }

void UIFadeOut::Describe(engine::TypeInfo<UIFadeOut>& t) {
    t.Field("canvasGroup", &UIFadeOut::canvasGroup)
     .Field("time", &UIFadeOut::time)
     .Field("delay", &UIFadeOut::delay)
     .Method("Completed", &UIFadeOut::Completed);
}

TOPPLE_REGISTER_COMPONENT(UIFadeOut)

} // namespace game

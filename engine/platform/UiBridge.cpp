/*
 * Turns the polled Input into one UiFrameInput per call, with the first touch taking precedence
 * over the mouse, and hands it to Ui::FeedFrame.
 */
#include "engine/platform/UiBridge.h"

#include "engine/platform/Input.h"
#include "engine/ui/Ui.h"

namespace engine {

void FeedUiFromInput(const Input& input) {
    UiFrameInput f;
    f.screenSize = input.ScreenSize();
    f.safeAreaInsets = input.SafeAreaInsets();
    if (input.TouchCount() > 0) {
        // Touches include the mouse while its button is held (mouse as touch).
        const Touch& t = input.GetTouch(0);
        f.pointerPresent = true;
        f.pointerPosition = t.position;
        f.pointerPressed = t.phase == TouchPhase::Began;
        f.pointerReleased = t.phase == TouchPhase::Ended;
        // A touch that began this frame is both pressed and held; a canceled one is neither held
        // nor released, so the two endings stay distinct.
        f.pointerHeld = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    } else {
        f.pointerPresent = true;
        f.pointerPosition = input.MousePosition();
        f.pointerPressed = input.GetMouseButtonDown(kMouseLeft);
        f.pointerReleased = input.GetMouseButtonUp(kMouseLeft);
        f.pointerHeld = input.GetMouseButton(kMouseLeft);
    }
    Ui::FeedFrame(f);
}

} // namespace engine

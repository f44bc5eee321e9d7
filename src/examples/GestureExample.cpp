/*
 * Turns gestures into on-screen text by joining static event lists to one display routine. The
 * start hook subscribes a handler per gesture, each handler passes its own wording to Show, and
 * Show looks up the current CanvasHandler on every call, so the canvas may appear or go away
 * between gestures.
 */
#include "src/examples/GestureExample.h"

#include "engine/core/Log.h"
#include "src/game/CanvasHandler.h"
#include "src/input/GestureHandler.h"

namespace game {

void GestureExample::OnStart() {
    GestureHandler::OnSwipeLeft.Subscribe(this, &GestureExample::SwipeLeft);
    GestureHandler::OnSwipeRight.Subscribe(this, &GestureExample::SwipeRight);
    GestureHandler::OnSwipeUp.Subscribe(this, &GestureExample::SwipeUp);
    GestureHandler::OnSwipeDown.Subscribe(this, &GestureExample::SwipeDown);
    GestureHandler::OnTap.Subscribe(this, &GestureExample::Tap);
}

// Mirrors OnStart pair by pair; a subscription added there needs its counterpart here, as the
// static lists outlive this component.
void GestureExample::OnRemove() {
    GestureHandler::OnSwipeLeft.Unsubscribe(this, &GestureExample::SwipeLeft);
    GestureHandler::OnSwipeRight.Unsubscribe(this, &GestureExample::SwipeRight);
    GestureHandler::OnSwipeUp.Unsubscribe(this, &GestureExample::SwipeUp);
    GestureHandler::OnSwipeDown.Unsubscribe(this, &GestureExample::SwipeDown);
    GestureHandler::OnTap.Unsubscribe(this, &GestureExample::Tap);
}

void GestureExample::SwipeLeft() { Show("SWIPE LEFT"); }
void GestureExample::SwipeRight() { Show("SWIPE RIGHT"); }
void GestureExample::SwipeUp() { Show("SWIPE UP"); }
void GestureExample::SwipeDown() { Show("SWIPE DOWN"); }
void GestureExample::Tap() { Show("TAP"); }

void GestureExample::Show(const std::string& text) {
    CanvasHandler* canvas = CanvasHandler::instance.Get();
    if (!canvas) {
        // The flag limits the warning to one per component, however many gestures arrive without a
        // canvas.
        if (!reportedMissingCanvas) {
            reportedMissingCanvas = true;
            engine::Log::Warning("GestureExample on \"" + sceneObject().name() +
                                 "\" found no CanvasHandler; add one to the scene to see the gesture messages");
        }
        return;
    }
    // Clearing first leaves only the newest message on screen.
    canvas->ClearUIMessages();
    // Position and target are fractions of the message area: 0.25 and 0.3 of an 800-unit height
    // give 200 and 240.
    canvas->DisplayUIMessage({0, 0.25f, 0}, text, {0, 0.3f, 0}, /*size*/ 1, /*life*/ 3, /*moveTime*/ 0.3f,
                             /*scaleInTime*/ 0.2f, /*scaleOutTime*/ 0.1f);
}

TOPPLE_REGISTER_COMPONENT(GestureExample)

} // namespace game

#include "src/input/GestureHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "src/input/InputHandler.h"

#include <cmath>

namespace game {

void GestureHandler::Describe(engine::TypeInfo<GestureHandler>& t) {
    t.Field("designedScreen", &GestureHandler::designedScreen)
        .Field("minTimeForSwipe", &GestureHandler::minTimeForSwipe)
        .Field("maxTimeForSwipe", &GestureHandler::maxTimeForSwipe)
        .Field("minDistanceForSwipe", &GestureHandler::minDistanceForSwipe)
        .Field("maxDistanceForTap", &GestureHandler::maxDistanceForTap)
        .Field("maxTimeForTap", &GestureHandler::maxTimeForTap);
}

void GestureHandler::OnStart() {
    InputHandler::OnRelease.Subscribe(this, &GestureHandler::TouchRelease);
    InputHandler::OnStart.Subscribe(this, &GestureHandler::TouchStart);
    // Read once: a later change of the screen size is not followed. The input never reports a width of 0.
    widthCoef = designedScreen.x / engine::CurrentInput().ScreenSize().x;
}

void GestureHandler::OnRemove() {
    // Harmless when the recogniser never started: there is then no entry to remove.
    InputHandler::OnRelease.Unsubscribe(this, &GestureHandler::TouchRelease);
    InputHandler::OnStart.Unsubscribe(this, &GestureHandler::TouchStart);
}

bool GestureHandler::ReadTouchPoint(engine::Vec2& point) {
    if (InputHandler::instance) {
        point = InputHandler::instance->lastTouchPoint;
        return true;
    }
    if (!reportedMissingInput) {
        reportedMissingInput = true;
        engine::Log::Error("GestureHandler on \"" + sceneObject().name() +
                           "\" found no InputHandler; add one to the scene, gestures are not recognised without it");
    }
    return false;
}

void GestureHandler::TouchStart() {
    startTouchTime = engine::Time::GameTime();
    // The input handler has already set its last touch point to this frame's position.
    ReadTouchPoint(startTouchPosition);
}

void GestureHandler::TouchRelease() {
    engine::Vec2 end;
    if (!ReadTouchPoint(end)) return;
    const float now = engine::Time::GameTime();
    const float distance = glm::distance(startTouchPosition, end) * widthCoef;
    const float duration = now - startTouchTime;

    if (distance >= minDistanceForSwipe && duration >= minTimeForSwipe && duration <= maxTimeForSwipe) {
        // Start minus end; screen y grows upward. Equal sizes go to the horizontal direction. A touch that
        // passes the swipe test is never a tap, even when it has no direction.
        const float dx = startTouchPosition.x - end.x;
        const float dy = startTouchPosition.y - end.y;
        const float ax = std::fabs(dx), ay = std::fabs(dy);
        if (dx < 0 && ax >= ay) OnSwipeRight.Raise();
        else if (dx > 0 && ax >= ay) OnSwipeLeft.Raise();
        else if (dy > 0 && ay >= ax) OnSwipeDown.Raise();
        else if (dy < 0 && ay >= ax) OnSwipeUp.Raise();
        return;
    }
    if (distance <= maxDistanceForTap && duration <= maxTimeForTap) OnTap.Raise();
}

TOPPLE_REGISTER_COMPONENT(GestureHandler)

} // namespace game

// Turns each touch reported by the input handler into at most one gesture: a swipe in one of four directions
// or a tap, classified once when the touch ends. Distances are measured in units of a designed screen width,
// so the thresholds mean the same on every device; times are game time. The event lists are static and
// outlive scene loads; the recogniser itself lives with its scene and needs the scene's InputHandler.
//   GestureHandler::OnTap.Subscribe(this, &TapToRetry::Click);      // in OnStart
//   GestureHandler::OnTap.Unsubscribe(this, &TapToRetry::Click);    // in OnRemove
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/math/Types.h"
#include "src/input/GestureType.h"

namespace game {

using GestureStateHandler = void();

class GestureHandler : public engine::Component {
    TOPPLE_COMPONENT(GestureHandler)
public:
    engine::Vec2 designedScreen{0, 0};  // the screen the thresholds are designed for; only x is used
    float minTimeForSwipe = 0;          // seconds
    float maxTimeForSwipe = 0;          // seconds
    float minDistanceForSwipe = 0;      // designed units
    float maxDistanceForTap = 0;        // designed units
    float maxTimeForTap = 0;            // seconds

    static inline engine::StaticEventList<> OnSwipeLeft;
    static inline engine::StaticEventList<> OnSwipeRight;
    static inline engine::StaticEventList<> OnSwipeUp;
    static inline engine::StaticEventList<> OnSwipeDown;
    static inline engine::StaticEventList<> OnTap;

    float WidthCoef() const { return widthCoef; }

    void OnStart() override;
    void OnRemove() override;

    static void Describe(engine::TypeInfo<GestureHandler>& t);

private:
    void TouchStart();
    void TouchRelease();
    // The input handler's last touch point; false (with one log line per recogniser) when the scene has none.
    bool ReadTouchPoint(engine::Vec2& point);

    float startTouchTime = 0;              // game time when the current touch began
    engine::Vec2 startTouchPosition{0, 0}; // pixels
    float widthCoef = 0;                   // designed units per screen pixel, read once at start
    bool reportedMissingInput = false;
};

} // namespace game

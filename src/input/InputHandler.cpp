#include "src/input/InputHandler.h"

#include "engine/platform/Input.h"

#include <glm/gtx/norm.hpp>

namespace game {

namespace {

// Below this squared length a movement counts as none: the single-precision square of 1e-5.
constexpr float kMinMoveSquared = 9.99999944e-11f;

// The state after a frame, from the state before and whether a finger is down.
// Two steps have no natural successor and are decided so that every touch raises OnStart once and
// OnRelease once: a touch that lasted a single frame (STARTED, no finger) is released at once, and a
// finger down on the frame right after a release (RELEASE, finger) starts a new touch.
InputState Step(InputState before, bool touching) {
    if (touching) {
        switch (before) {
        case InputState::NULL_:
        case InputState::IDLE:
        case InputState::RELEASE: return InputState::STARTED;
        case InputState::STARTED:
        case InputState::HOLD: return InputState::HOLD;
        }
    } else {
        switch (before) {
        case InputState::STARTED:
        case InputState::HOLD: return InputState::RELEASE;
        case InputState::RELEASE: return InputState::IDLE;
        case InputState::NULL_:
        case InputState::IDLE: return before;
        }
    }
    return before;
}

} // namespace

void InputHandler::Describe(engine::TypeInfo<InputHandler>& t) {
    t.Field("sensitivityHorizontal", &InputHandler::sensitivityHorizontal)
        .Field("sensitivityVertical", &InputHandler::sensitivityVertical)
        .Field("lastTouchPoint", &InputHandler::lastTouchPoint);
}

void InputHandler::OnCreate() { instance = this; }

void InputHandler::OnFrame() { InputHandling(); }

void InputHandler::InputHandling() {
    movement = {0, 0};
    const engine::Input& input = engine::CurrentInput();
    const bool touching = input.TouchCount() > 0;
    const InputState state = Step(InputState(inputCounter), touching);
    inputCounter = int(state);
    if (touching) {
        // Only the first touch in the device's list counts; further fingers are ignored.
        const engine::Touch& touch = input.GetTouch(0);
        movement = {touch.deltaPosition.x * sensitivityHorizontal, touch.deltaPosition.y * sensitivityVertical};
        lastTouchPoint = touch.position;
    }

    if (!OnMove.Empty() && glm::length2(movement) >= kMinMoveSquared) OnMove.Raise(movement);

    switch (state) {
    case InputState::STARTED: OnStart.Raise(); break;
    case InputState::HOLD: OnHold.Raise(); break;
    case InputState::RELEASE: OnRelease.Raise(); break;
    case InputState::IDLE: OnIdle.Raise(); break;
    case InputState::NULL_: break;
    }
}

TOPPLE_REGISTER_COMPONENT(InputHandler)

} // namespace game

// The entry of touches into the game. Once a frame it reads the first touch of the device, steps the touch
// state (InputState) and publishes the frame through static event lists: the scaled movement through
// OnMove, and the state through exactly one of OnStart, OnHold, OnRelease, OnIdle. The lists belong to the
// class and outlive scene loads; each subscriber removes its own entries in its removal hook.
//   InputHandler::OnHold.Subscribe(this, &LevelFlow::Holding);     // in OnStart
//   InputHandler::OnHold.Unsubscribe(this, &LevelFlow::Holding);   // in OnRemove
//   engine::Vec2 p = InputHandler::instance->lastTouchPoint;
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/math/Types.h"
#include "src/input/InputState.h"

namespace game {

// Handler kinds of the lists: a movement handler takes the scaled movement, a state handler nothing.
using InputMovementHandler = void(engine::Vec2 vector);
using InputStateHandler = void();

class InputHandler : public engine::Component {
    TOPPLE_COMPONENT(InputHandler)
public:
    // The live handler; set unconditionally in the creation hook, so the one created last wins.
    static inline engine::StaticRef<InputHandler> instance;

    float sensitivityHorizontal = 0;  // factor on the touch's horizontal movement in pixels
    float sensitivityVertical = 0;    // factor on the touch's vertical movement in pixels
    // Screen position in pixels of the first touch on the last frame that had one; kept while no finger is down.
    engine::Vec2 lastTouchPoint{0, 0};

    static inline engine::StaticEventList<engine::Vec2> OnMove;
    static inline engine::StaticEventList<> OnIdle;
    // This list's name hides the component start hook inside this class. The handler needs no start hook of
    // its own: a component starts once in its life, so the initial values below are the state it starts in.
    static inline engine::StaticEventList<> OnStart;
    static inline engine::StaticEventList<> OnHold;
    static inline engine::StaticEventList<> OnRelease;

    // The state of this frame, for the debug inspector and tests.
    InputState State() const { return InputState(inputCounter); }

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(engine::TypeInfo<InputHandler>& t);

private:
    void InputHandling();

    int inputCounter = int(InputState::NULL_);  // NULL until the first touch of the scene
    engine::Vec2 movement{0, 0};
};

} // namespace game

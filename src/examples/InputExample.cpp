/*
 * Logs touch input by hooking member functions onto static event lists when the component starts
 * and unhooking the same ones when it is removed. Handlers run when InputHandler raises an event
 * and keep no state between calls.
 */
#include "src/examples/InputExample.h"

#include "engine/core/Log.h"
#include "src/input/InputHandler.h"

#include <cstdio>

namespace game {

void InputExample::OnStart() {
    InputHandler::OnMove.Subscribe(this, &InputExample::Movement);
    InputHandler::OnRelease.Subscribe(this, &InputExample::Release);
    InputHandler::OnHold.Subscribe(this, &InputExample::Hold);
    InputHandler::OnIdle.Subscribe(this, &InputExample::Idle);
    InputHandler::OnStart.Subscribe(this, &InputExample::Started);
}

void InputExample::OnRemove() {
    InputHandler::OnMove.Unsubscribe(this, &InputExample::Movement);
    InputHandler::OnRelease.Unsubscribe(this, &InputExample::Release);
    InputHandler::OnHold.Unsubscribe(this, &InputExample::Hold);
    InputHandler::OnIdle.Unsubscribe(this, &InputExample::Idle);
    InputHandler::OnStart.Unsubscribe(this, &InputExample::Started);
}

// Formats into a fixed buffer without a heap string. Two very large floats can need more than 64
// characters; snprintf then cuts the text but still ends it with a null.
void InputExample::Movement(engine::Vec2 vector) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", double(vector.x), double(vector.y));
    engine::Log::Info(text);
}

void InputExample::Started() { engine::Log::Info("Started Touch"); }
void InputExample::Release() { engine::Log::Info("Released Touch"); }
void InputExample::Hold() { engine::Log::Info("Holding Touch"); }
void InputExample::Idle() { engine::Log::Info("No Touch"); }

TOPPLE_REGISTER_COMPONENT(InputExample)

} // namespace game

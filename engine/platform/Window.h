// Window: the surface the game draws into and the source of its window events, behind a small interface so
// the loop runs the same on a desktop window and in tests. Touch, mouse and key events are fed straight into
// an Input (see Input.h), converted to pixels with the origin bottom-left.
//   auto window = engine::SdlWindow::Create({.title = "Topple"}, &error);   // SdlWindow.h
//   engine::WindowEvents ev = window->PumpEvents(&input);  if (ev.quit) running = false;
//   renderer.Render(frame); window->Present();
#pragma once

#include "engine/math/Types.h"

namespace engine {

class Input;

// What happened to the window since the last pump. Several may be set at once.
struct WindowEvents {
    bool quit = false;
    bool focusLost = false;
    bool focusGained = false;
    bool hidden = false;  // minimised or sent to the background: stop rendering, keep state
    bool shown = false;
    bool resized = false; // DrawableSize() changed
};

class Window {
public:
    virtual ~Window() = default;
    // Pixels the GL framebuffer has (larger than the window's size on high-DPI screens).
    virtual Vec2 DrawableSize() const = 0;
    // Handles every pending event; input may be nullptr to drop them. Focus loss cancels the input's touches.
    virtual WindowEvents PumpEvents(Input* input) = 0;
    virtual void Present() = 0;
};

} // namespace engine

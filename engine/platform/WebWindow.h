// WebWindow: the browser backend: a page's canvas with a WebGL2 (GLES 3.0) context made current on creation.
// The canvas fills its box in the page; its drawing buffer follows the box at the device's pixel ratio, capped
// (fill rate on phones), and follows rotation and resizing. Touches, the mouse and keys on the canvas are
// queued by the browser's event callbacks between frames and fed into the Input at the next PumpEvents. The
// page's safe-area insets (notches, rounded corners) reach the Input as its safe area. A hidden page (tab
// switched, phone locked) reports `hidden`, and `shown` when it is back. Only built for the browser.
//   auto window = engine::WebWindow::Create({.canvas = "#canvas"}, &error);
//   engine::WindowEvents ev = window->PumpEvents(&input);
#pragma once

#include "engine/platform/FingerSlots.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The key of a DOM KeyboardEvent.code ("KeyW", "Digit5", "ArrowUp", "ShiftLeft", "F3"), or none.
std::optional<Key> KeyFromDomCode(std::string_view code);

struct WebWindowSettings {
    std::string canvas = "#canvas"; // CSS selector of the canvas element
    float maxPixelRatio = 2;        // drawing-buffer pixels per CSS pixel, at most
};

class WebWindow : public Window {
public:
    // nullptr and a reason when the browser has no WebGL2.
    static std::unique_ptr<WebWindow> Create(const WebWindowSettings& settings, std::string* error = nullptr);
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    Vec2 DrawableSize() const override { return drawable_; }
    WindowEvents PumpEvents(Input* input) override;
    // Finishes the frame; the browser shows it when the animation-frame callback returns.
    void Present() override;
    bool PageHidden() const { return hidden_; }
    // The page was hidden at some time since the last pump: the time since the last frame was not played.
    bool HiddenSincePump() const { return hiddenSincePump_; }
    void SetPageHidden(bool hidden); // from the page's visibility callback

    // An event as the callbacks queue it; public for the callbacks only.
    struct Event {
        enum Kind : uint8_t { FingerDown, FingerMove, FingerUp, FingerCancel, MouseDown, MouseUp, MouseMove,
                              KeyDown, KeyUp, Hidden, Shown, Resized } kind;
        int id = 0;           // touch identifier, mouse button or key
        float x = 0, y = 0;   // CSS pixels from the canvas's top-left corner
    };
    void Queue(const Event& e) { events_.push_back(e); }
    const std::string& Selector() const { return settings_.canvas; }

private:
    WebWindow() = default;
    bool UpdateSize(); // true when the drawing buffer changed
    Vec2 ToPixels(float x, float y) const;

    WebWindowSettings settings_;
    intptr_t context_ = 0;
    Vec2 drawable_{0, 0};
    Vec2 css_{0, 0};
    Vec4 insets_{0, 0, 0, 0}; // drawing-buffer pixels: left, bottom, right, top
    bool hidden_ = false;
    bool hiddenSincePump_ = false;
    std::vector<Event> events_;
    FingerSlots fingers_; // browser touch identifiers to the small ids Input uses
};

} // namespace engine

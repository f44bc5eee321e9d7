// SdlWindow: the desktop (and offscreen) window: an SDL2 window with an OpenGL 3.3 core context made current
// on creation, high-DPI aware, portrait 540 x 960 by default. It initialises SDL's video subsystem itself and
// releases it when destroyed; keep it alive as long as anything uses the context (the Renderer).
// Under SDL_VIDEODRIVER=offscreen it runs without a display on EGL and Mesa's software GL.
//   std::string error;
//   auto window = engine::SdlWindow::Create({.hidden = true}, &error);
//   if (!window) GTEST_SKIP() << error;
#pragma once

#include "engine/platform/FingerSlots.h"
#include "engine/platform/Window.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct SdlWindowSettings {
    std::string title = "Topple";
    int width = 540;   // window size in screen points
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool hidden = false; // for tests and tools that only read pixels back
};

class SdlWindow : public Window {
public:
    // nullptr and a reason when SDL or GL cannot be brought up. Falls back from a 3.3 core context to
    // whatever the driver offers (then the Renderer says whether it can use it).
    static std::unique_ptr<SdlWindow> Create(const SdlWindowSettings& settings, std::string* error = nullptr);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    Vec2 DrawableSize() const override;
    Vec2 WindowSize() const; // screen points
    WindowEvents PumpEvents(Input* input) override;
    void Present() override;
    void SetTitle(const std::string& title);
    void MakeCurrent(); // after another context was made current on this thread

    // "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe", for the log.
    std::string ContextDescription() const;
    SDL_Window* Handle() const { return window_; }

private:
    SdlWindow() = default;
    Vec2 ToPixels(float x, float y) const;      // window points, y down -> drawable pixels, y up

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Vec2 reportedSize_{0, 0};
    FingerSlots fingers_; // SDL finger ids to the small ids Input uses
};

} // namespace engine

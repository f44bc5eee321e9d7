/*
 * Opens an SDL window with an OpenGL context and feeds its events into an Input. Creation tries
 * three kinds of context in turn and hands back either a complete window or nullptr with a reason.
 * Pumping events translates touches, mouse and keys into the Input's own codes and into pixels
 * with the origin at the bottom left, while quit, focus, visibility and size changes are returned
 * as flags. The size last seen is remembered, so that a repeated size event is not reported again.
 */
#include "engine/platform/SdlWindow.h"

#include "engine/platform/Input.h"

#include <SDL.h>
// The browser build compiles this backend too (it is not used there), against WebGL2's GLES 3 headers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <optional>

namespace engine {
namespace {

// Letters, digits and F1 to F12 are mapped by offset, so each of these runs must stay unbroken and
// in order in Key: SDLK_d minus SDLK_a is 3, and Key::A plus 3 is Key::D. Keys without a
// counterpart give nullopt and PumpEvents ignores them.
std::optional<Key> KeyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Return;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_BACKQUOTE: return Key::Backquote;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_EQUALS: return Key::Equals;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return std::nullopt;
    }
}

// SDL counts from 1 and puts the middle button before the right one, so its numbers cannot be
// passed through. Whatever is not listed becomes 4, which keeps the result within the Input's five
// buttons.
int MouseButtonFromSdl(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return kMouseLeft;
    case SDL_BUTTON_RIGHT: return kMouseRight;
    case SDL_BUTTON_MIDDLE: return kMouseMiddle;
    case SDL_BUTTON_X1: return 3;
    default: return 4;
    }
}

// One attempt at a context. A major of 0 leaves version and profile unset, and label names the
// attempt in the error text.
struct ContextRequest {
    int major, minor, profile;
    const char* label;
};

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const SdlWindowSettings& settings, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlWindow> {
        if (error) *error = why;
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("SDL video could not start: ") + SDL_GetError() +
                    " (without a display, set SDL_VIDEODRIVER=offscreen).");

    // Made only after SDL video has started, because the destructor releases the subsystem; the
    // return above must not run it.
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // The renderer draws into its own targets and only resolves into the window, which needs no depth.
    const ContextRequest requests[] = {
        {3, 3, SDL_GL_CONTEXT_PROFILE_CORE, "OpenGL 3.3 core"},
        {3, 0, SDL_GL_CONTEXT_PROFILE_ES, "OpenGL ES 3.0"},
        {0, 0, 0, "the driver's default"},
    };
    std::string tried;
    for (const ContextRequest& r : requests) {
        // Attributes are global to SDL and outlast a failed attempt: without the reset the last
        // request, which sets no version, would still ask for ES 3.0. They must be set before the
        // window is created, as they help choose its pixel format, so each attempt makes a new
        // window.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        if (r.major) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, r.profile);
        }
        window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           settings.width, settings.height, flags);
        if (window->window_) {
            window->context_ = SDL_GL_CreateContext(window->window_);
            if (window->context_) break;
            SDL_DestroyWindow(window->window_);
            window->window_ = nullptr;
        }
        tried += std::string(tried.empty() ? "" : "; ") + r.label + ": " + SDL_GetError();
    }
    if (!window->context_) {
        window.reset(); // its destructor releases the video subsystem taken above
        return fail("No GL context could be created (" + tried + ").");
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // An interval of -1 asks for adaptive sync, which a driver may refuse; the plain interval of 1
    // is then used. The setting applies to the current context, hence the call above.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    return window;
}

// Undoes Create in reverse order. Both handles are null when no context could be made, and the
// subsystem is still released.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

Vec2 SdlWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

// Mouse positions come in window units with y down, and on a high-DPI screen one unit can span
// several pixels. With a 400 x 300 window drawn at 800 x 600, the point (100, 50) becomes (200,
// 600 - 100) = (200, 500). A window of zero size uses a scale of 1 to avoid dividing by zero.
Vec2 SdlWindow::ToPixels(float x, float y) const {
    const Vec2 points = WindowSize(), pixels = DrawableSize();
    const Vec2 scale = points.x > 0 && points.y > 0 ? pixels / points : Vec2(1);
    return {x * scale.x, pixels.y - y * scale.y};
}

// The input may be null: window events are still collected and what is meant for the Input is
// dropped.
WindowEvents SdlWindow::PumpEvents(Input* input) {
    WindowEvents ev;
    const Vec2 drawable = DrawableSize();
    // Brings the Input's screen size up to date before any event is read; a size of zero is not
    // passed on.
    if (input && drawable != reportedSize_ && drawable.x > 0 && drawable.y > 0) {
        input->SetScreenSize(drawable.x, drawable.y);
        reportedSize_ = drawable;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: ev.quit = true; break;
        case SDL_APP_WILLENTERBACKGROUND: ev.hidden = true; break;
        case SDL_APP_DIDENTERFOREGROUND: ev.shown = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                ev.focusLost = true;
                fingers_.Clear();
                if (input) input->CancelAll();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: ev.focusGained = true; break;
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED: ev.hidden = true; break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED: ev.shown = true; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: {
                // SDL can send both events for one change; the second then finds the size already
                // recorded and does nothing.
                const Vec2 size = DrawableSize();
                if (size != reportedSize_) {
                    ev.resized = true;
                    if (input && size.x > 0 && size.y > 0) input->SetScreenSize(size.x, size.y);
                    reportedSize_ = size;
                }
                break;
            }
            default: break;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // SDL's copy of mouse events; the mouse reports itself
            // Touch coordinates are normalised with y down.
            const Vec2 p(e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y);
            const int id = fingers_.Slot(int64_t(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0 || !input) {
                // The slot is given back even when the up is not forwarded, so a finger lifted
                // without an Input does not keep it.
                if (e.type == SDL_FINGERUP) fingers_.Release(int64_t(e.tfinger.fingerId));
                break;
            }
            if (e.type == SDL_FINGERDOWN) input->FingerDown(id, p);
            else if (e.type == SDL_FINGERMOTION) input->FingerMove(id, p);
            else {
                input->FingerUp(id, p);
                fingers_.Release(int64_t(e.tfinger.fingerId));
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events SDL synthesises from touches would make every tap count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || !input) break;
            input->MouseButton(MouseButtonFromSdl(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                               ToPixels(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !input) break;
            input->MouseMove(ToPixels(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The system repeats the key down while a key is held; only the real press goes on to
            // the Input.
            if (e.key.repeat || !input) break;
            if (auto key = KeyFromSdl(e.key.keysym.sym)) input->KeyEvent(*key, e.type == SDL_KEYDOWN);
            break;
        default: break;
        }
    }
    return ev;
}

void SdlWindow::Present() { SDL_GL_SwapWindow(window_); }

void SdlWindow::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

std::string SdlWindow::ContextDescription() const {
    auto str = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        // glGetString gives null on an error, and a std::string cannot be built from that.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
#ifdef __EMSCRIPTEN__
    const bool desktop = false;
#else
    const bool desktop = epoxy_is_desktop_gl();
#endif
    return std::string(desktop ? "OpenGL " : "OpenGL ES ") + str(GL_VERSION) + " on " + str(GL_RENDERER);
}

} // namespace engine

/*
 * Maps DOM key codes to engine keys and, in the browser build, runs a canvas window with a WebGL2
 * context. Browser callbacks get the window as their user pointer and append to its queue; a
 * visibility change also updates the hidden flags at once. PumpEvents drains that queue, measures
 * the canvas, then feeds the Input positions converted from CSS pixels with y down to
 * drawing-buffer pixels with y up. UpdateSize stores the sizes ToPixels scales by, so it has to
 * run before a position is converted.
 */
#include "engine/platform/WebWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {

// Tries the letter and digit patterns, then the renamed keys, then the names KeyFromName shares;
// anything else gives nullopt. "KeyW" becomes Key::A + 22 and "Digit5" becomes Key::Num0 + 5, so
// letters and digits must each stay contiguous and in order in Key.
std::optional<Key> KeyFromDomCode(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return Key(int(Key::A) + (code[3] - 'A'));
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return Key(int(Key::Num0) + (code[5] - '0'));
    // The codes whose names differ from the input-script names; the rest ("Space", "F3") are the same.
    static constexpr std::array<std::pair<std::string_view, Key>, 12> renamed{{
        {"Enter", Key::Return}, {"Equal", Key::Equals}, {"ArrowUp", Key::Up}, {"ArrowDown", Key::Down},
        {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift}, {"ControlLeft", Key::LeftControl}, {"ControlRight", Key::RightControl},
        {"AltLeft", Key::LeftAlt}, {"AltRight", Key::RightAlt},
    }};
    for (const auto& [dom, key] : renamed)
        if (code == dom) return key;
    for (std::string_view same : {"Space", "Escape", "Tab", "Backspace", "Delete", "Backquote", "Minus"})
        if (code == same) return KeyFromName(code);
    // Checks only the shape: an F, a digit from 1 to 9 and at most one more character. KeyFromName
    // decides whether the name is a key.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') return KeyFromName(code);
    return std::nullopt;
}

} // namespace engine

// The rest talks to the browser and exists only in the browser build.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

namespace engine {
namespace {

// The page's safe-area insets in CSS pixels (left, bottom, right, top), read from an element the page
// pads with env(safe-area-inset-*); zero where the page has none.
EM_JS(void, topple_safe_area_insets, (float* out), {
    var probe = document.getElementById('safe-area-probe');
    var v = [0, 0, 0, 0];
    if (probe) {
        // The computed style has env() already resolved to lengths such as "44px", which
        // parseFloat reads as 44.
        var s = getComputedStyle(probe);
        v = [parseFloat(s.paddingLeft), parseFloat(s.paddingBottom), parseFloat(s.paddingRight), parseFloat(s.paddingTop)];
    }
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = isFinite(v[i]) ? v[i] : 0;
});

EM_JS(int, topple_page_hidden, (), { return document.hidden ? 1 : 0; });

// The browser lists every finger of the event, not just those that caused it. When a second finger
// lands, both are listed but only the new one has isChanged set, so the filter keeps the first
// from being queued as down again.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* w = static_cast<WebWindow*>(user);
    WebWindow::Event::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebWindow::Event::FingerDown
                                  : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebWindow::Event::FingerMove
                                  : type == EMSCRIPTEN_EVENT_TOUCHEND  ? WebWindow::Event::FingerUp
                                                                       : WebWindow::Event::FingerCancel;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) w->Queue({kind, int(t.identifier), float(t.targetX), float(t.targetY)});
    }
    return EM_TRUE; // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* w = static_cast<WebWindow*>(user);
    WebWindow::Event::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebWindow::Event::MouseDown
                                  : type == EMSCRIPTEN_EVENT_MOUSEUP ? WebWindow::Event::MouseUp
                                                                     : WebWindow::Event::MouseMove;
    // DOM buttons: 0 left, 1 middle, 2 right.
    const int button = e->button == 1 ? kMouseMiddle : e->button == 2 ? kMouseRight : e->button == 0 ? kMouseLeft : e->button;
    // Higher button numbers are clamped to the last engine button, so the queued id stays in
    // range. Moves carry an id too, but PumpEvents ignores it.
    w->Queue({kind, std::clamp(button, 0, kMouseButtonCount - 1), float(e->targetX), float(e->targetY)});
    // Returning true suppresses the browser's default action for presses and releases; moves keep
    // theirs.
    return type != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

// Auto-repeat is dropped, so holding a key queues a single KeyDown until its KeyUp. Keys the
// engine does not know return false and stay with the browser.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (e->repeat) return EM_FALSE;
    auto key = KeyFromDomCode(e->code);
    if (!key) return EM_FALSE;
    // Function keys keep their browser meaning (reload, developer tools).
    const bool functionKey = int(*key) >= int(Key::F1) && int(*key) <= int(Key::F12);
    static_cast<WebWindow*>(user)->Queue(
        {type == EMSCRIPTEN_EVENT_KEYDOWN ? WebWindow::Event::KeyDown : WebWindow::Event::KeyUp, int(*key), 0, 0});
    return functionKey ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebWindow*>(user)->SetPageHidden(e->hidden);
    return EM_FALSE;
}

// Queues only a marker without a size: UpdateSize measures the canvas itself at the next pump.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    static_cast<WebWindow*>(user)->Queue({WebWindow::Event::Resized, 0, 0, 0});
    return EM_FALSE;
}

} // namespace

// The context comes first, so a failure returns before any callback is registered. The callbacks
// keep the raw window pointer, which stays valid when the unique_ptr is moved, because the object
// itself does not move.
std::unique_ptr<WebWindow> WebWindow::Create(const WebWindowSettings& settings, std::string* error) {
    std::unique_ptr<WebWindow> window(new WebWindow());
    window->settings_ = settings;
    const char* canvas = window->settings_.canvas.c_str();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // The renderer draws into its own targets and resolves into the canvas, which needs neither depth nor
    // its own anti-aliasing. The canvas keeps an alpha channel: resolving a multisampled RGBA target needs
    // the same format on both sides; Present makes it opaque.
    attrs.alpha = EM_TRUE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attrs);
    if (context <= 0) {
        if (error) *error = "This browser cannot draw with WebGL2.";
        return nullptr;
    }
    window->context_ = context;
    emscripten_webgl_make_context_current(context);
    emscripten_set_touchstart_callback(canvas, window.get(), EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(canvas, window.get(), EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(canvas, window.get(), EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, window.get(), EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(canvas, window.get(), EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(canvas, window.get(), EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(canvas, window.get(), EM_FALSE, OnMouse);
    // Keys are listened for on the browser window, not the canvas, so they arrive without the
    // canvas having keyboard focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window.get(), EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window.get(), EM_FALSE, OnKey);
    emscripten_set_visibilitychange_callback(window.get(), EM_FALSE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window.get(), EM_FALSE, OnResize);
    emscripten_set_orientationchange_callback(window.get(), EM_FALSE,
        [](int, const EmscriptenOrientationChangeEvent*, void* user) {
            static_cast<WebWindow*>(user)->Queue({Event::Resized, 0, 0, 0});
            return EM_FALSE;
        });
    // A page can load in a background tab, and no visibility change would report that, so the
    // starting state is asked for here.
    window->hidden_ = window->hiddenSincePump_ = topple_page_hidden() != 0;
    // Gives DrawableSize() a real value before the first pump.
    window->UpdateSize();
    return window;
}

// Passing null unregisters a callback. Each target here must match the one used in Create, or the
// browser would keep calling with a pointer to a destroyed window. The context is destroyed last,
// and a context_ of 0 means none was created.
WebWindow::~WebWindow() {
    const char* canvas = settings_.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_orientationchange_callback(nullptr, EM_FALSE, nullptr);
    if (context_ > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
}

void WebWindow::SetPageHidden(bool hidden) {
    // Known at once (a hidden page runs no animation frames to pump events), and told at the next pump.
    hidden_ = hidden;
    // Set but not cleared here: a page hidden and shown again between two pumps has hidden_ false
    // and this flag still true. PumpEvents resets it, so read HiddenSincePump() before pumping.
    if (hidden) hiddenSincePump_ = true;
    Queue({hidden ? Event::Hidden : Event::Shown, 0, 0, 0});
}

void WebWindow::Present() {
    // The canvas's blending may leave alpha below one, which the page would show through: fill it in.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Only alpha is writable during the clear, so the drawn colours survive. The full mask must be
    // restored afterwards, or later draws would change alpha alone.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// A 360 x 640 CSS box at device ratio 3 with a cap of 2 gives 720 x 1280 pixels. The ratio is at
// least 1 even if the cap is set lower, and each side is at least 1 pixel, so a collapsed canvas
// still has a valid size.
bool WebWindow::UpdateSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(settings_.canvas.c_str(), &cssW, &cssH);
    const float ratio = std::clamp(float(emscripten_get_device_pixel_ratio()), 1.0f, std::max(settings_.maxPixelRatio, 1.0f));
    const Vec2 pixels(std::max(1.0f, std::round(float(cssW) * ratio)), std::max(1.0f, std::round(float(cssH) * ratio)));
    css_ = {float(cssW), float(cssH)};
    float inset[4] = {0, 0, 0, 0};
    topple_safe_area_insets(inset);
    // Uses the rounded size rather than the ratio, so insets line up with the real buffer edges;
    // an empty box falls back to the ratio to avoid dividing by zero.
    const Vec2 scale = css_.x > 0 && css_.y > 0 ? pixels / css_ : Vec2(ratio);
    insets_ = {inset[0] * scale.x, inset[1] * scale.y, inset[2] * scale.x, inset[3] * scale.y};
    if (pixels == drawable_) return false;
    drawable_ = pixels;
    // Setting a canvas's size clears it even when the numbers are the same, so this is reached
    // only after a change. drawable_ starts at zero, so the first call always gets here.
    emscripten_set_canvas_element_size(settings_.canvas.c_str(), int(pixels.x), int(pixels.y));
    return true;
}

// With a 360 x 640 box and a 720 x 1280 buffer, the CSS point (90, 160) becomes (180, 1280 - 320)
// = (180, 960).
Vec2 WebWindow::ToPixels(float x, float y) const {
    const Vec2 scale = css_.x > 0 && css_.y > 0 ? drawable_ / css_ : Vec2(1);
    return {x * scale.x, drawable_.y - y * scale.y};
}

WindowEvents WebWindow::PumpEvents(Input* input) {
    WindowEvents ev;
    // Events are taken off the queue first: a callback may only append, and the queue is ours again here.
    std::vector<Event> events;
    events.swap(events_);
    // Starts the next interval: the flag stays true if the page is still hidden.
    hiddenSincePump_ = hidden_;
    bool sizeChanged = false;
    // Window events get their own pass ahead of the input events, so the size and safe area are
    // current before positions are converted. Every position in the batch uses the size measured
    // now.
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::Hidden:
            ev.hidden = true;
            fingers_.Clear();
            if (input) input->CancelAll();
            break;
        case Event::Shown: ev.shown = true; break;
        case Event::Resized: sizeChanged = true; break;
        default: break;
        }
    }
    // Rotation and resizing, and a browser that zooms the page: the box is measured every frame (cheap).
    if (UpdateSize() || sizeChanged) ev.resized = true;
    if (input) {
        input->SetScreenSize(drawable_.x, drawable_.y);
        input->SetSafeAreaInsets(insets_);
    }
    for (const Event& e : events) {
        const Vec2 p = ToPixels(e.x, e.y);
        switch (e.kind) {
        case Event::FingerDown:
        case Event::FingerMove:
        case Event::FingerUp:
        case Event::FingerCancel: {
            // Only FingerDown passes true here. A negative id means the finger has no slot and its
            // event is dropped; lifts still call Release, also when input is null, so a finished
            // finger does not keep its slot.
            const int id = fingers_.Slot(e.id, e.kind == Event::FingerDown);
            if (id < 0 || !input) {
                if (e.kind == Event::FingerUp || e.kind == Event::FingerCancel) fingers_.Release(e.id);
                break;
            }
            if (e.kind == Event::FingerDown) input->FingerDown(id, p);
            else if (e.kind == Event::FingerMove) input->FingerMove(id, p);
            else {
                input->FingerUp(id, p); // a cancelled touch (a system gesture took it) lifts where it was
                fingers_.Release(e.id);
            }
            break;
        }
        case Event::MouseDown:
        case Event::MouseUp:
            if (input) input->MouseButton(e.id, e.kind == Event::MouseDown, p);
            break;
        case Event::MouseMove:
            if (input) input->MouseMove(p);
            break;
        case Event::KeyDown:
        case Event::KeyUp:
            if (input) input->KeyEvent(Key(e.id), e.kind == Event::KeyDown);
            break;
        default: break;
        }
    }
    return ev;
}

} // namespace engine

#endif // __EMSCRIPTEN__

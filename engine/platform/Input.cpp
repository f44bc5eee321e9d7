/*
 * Turns a backend's finger, mouse and key events into state that can be polled once per frame.
 * BeginFrame opens a frame: it drops lifted touches, delivers lifts held over from the last frame
 * and clears one-frame edges; the events after it update what the getters read. A press and
 * release inside one frame are spread over two, so polling sees both. The left mouse button can
 * also drive a touch under a reserved finger id, which yields to real fingers. Touches and extras
 * are parallel lists and must change together.
 */
#include "engine/platform/Input.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/WorldStatic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Same order as the Key enumeration.
constexpr std::string_view kKeyNames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Escape", "Return", "Tab", "Backspace", "Delete", "Backquote", "Minus", "Equals",
    "Up", "Down", "Left", "Right",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// Checks the count only: the conversions below cast between index and Key, so two swapped names
// would still compile.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count), "one name per key");

// The size test comes first because std::equal reads as many characters from b as a has.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsLifted(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// Returns true when the press became held by this call.
template <class PressT> bool PressDown(PressT& p) {
    if (p.held) {
        p.releaseNext = false; // down, up, down within one frame: it simply stays held
        return false;
    }
    p.held = true;
    p.down = true;
    return true;
}

// Returns true when the press was held (so the up counts).
template <class PressT> bool PressUp(PressT& p) {
    // An up for a press that is not held, or whose release is already waiting, changes nothing.
    if (!p.held || p.releaseNext) return false;
    if (p.down) {
        p.releaseNext = true; // keep it visible as held for this frame; the up edge comes next frame
    } else {
        p.held = false;
        p.up = true;
    }
    return true;
}

// Edges last one frame. A tap that goes down and up in frame 1 reads down and held there, then up
// and not held in frame 2.
template <class PressT> void RollPress(PressT& p) {
    p.down = false;
    p.up = false;
    if (p.releaseNext) {
        p.releaseNext = false;
        p.held = false;
        p.up = true;
    }
}

// Unlike PressUp, this releases at once even if the press began this frame, so down and up can
// both read true until the next roll.
template <class PressT> void ReleasePress(PressT& p) {
    if (!p.held) return;
    p.held = false;
    p.up = true;
    p.releaseNext = false;
}

const Input gIdleInput; // what CurrentInput() returns when no backend has set one
// Each world's input, set by its backend.
const WorldStatic<Input*>& InputSlot() {
    static const WorldStatic<Input*> slot;
    return slot;
}

} // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kKeyNames); ++i)
        if (SameIgnoringCase(name, kKeyNames[i])) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : std::string_view("?");
}

const Touch& Input::GetTouch(int i) const {
    if (i >= 0 && i < TouchCount()) return touches[i];
    static const Touch kNoTouch{.fingerId = 0, .phase = TouchPhase::Canceled};
    Log::Error("Input::GetTouch(" + std::to_string(i) + ") is out of range; there are " +
                 std::to_string(TouchCount()) + " touches. Check TouchCount() first.");
    return kNoTouch;
}

const Input::Press* Input::ButtonState(int button) const {
    if (button >= 0 && button < kMouseButtonCount) return &buttons[button];
    Log::Error("mouse button " + std::to_string(button) + " does not exist; use kMouseLeft, kMouseRight "
                 "or kMouseMiddle (0 to " + std::to_string(kMouseButtonCount - 1) + ").");
    return nullptr;
}

bool Input::GetMouseButtonDown(int button) const {
    const Press* p = ButtonState(button);
    return p && p->down;
}
bool Input::GetMouseButton(int button) const {
    const Press* p = ButtonState(button);
    return p && p->held;
}
bool Input::GetMouseButtonUp(int button) const {
    const Press* p = ButtonState(button);
    return p && p->up;
}

bool Input::GetKeyDown(Key key) const { return key < Key::Count && keys[static_cast<int>(key)].down; }
bool Input::GetKey(Key key) const { return key < Key::Count && keys[static_cast<int>(key)].held; }
bool Input::GetKeyUp(Key key) const { return key < Key::Count && keys[static_cast<int>(key)].up; }

// The button is checked too, so a click counts even when the mouse makes no touch. A second finger
// landing beside the first does not count.
bool Input::PrimaryPointerDown() const {
    return (!touches.empty() && touches[0].phase == TouchPhase::Began) || buttons[kMouseLeft].down;
}

// Turning it off mid-press cancels the mouse's touch but leaves the button held.
void Input::SetMouseAsTouch(bool on) {
    mouseAsTouch = on;
    if (!on) {
        int mouse = LiveTouch(kMouseFingerId);
        if (mouse >= 0) CancelTouch(mouse);
    }
}

void Input::BeginFrame() {
    // Erasing from the back keeps the indices still to visit valid. This must precede the loop
    // below, which marks held-over lifts Ended; the other way round they would vanish before being
    // seen.
    for (size_t i = touches.size(); i-- > 0;) {
        if (IsLifted(touches[i].phase)) {
            touches.erase(touches.begin() + static_cast<std::ptrdiff_t>(i));
            extras.erase(extras.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (size_t i = 0; i < touches.size(); ++i) {
        touches[i].phase = extras[i].liftNext ? TouchPhase::Ended : TouchPhase::Stationary;
        touches[i].deltaPosition = {0, 0};
        extras[i].frameStart = touches[i].position;
        extras[i].liftNext = false;
    }
    for (Press& p : buttons) RollPress(p);
    for (Press& p : keys) RollPress(p);
}

// Touches already lifted, or waiting to be, do not match, so a finger id reused within the frame
// gets its own entry while the old one still ends.
int Input::LiveTouch(int fingerId) const {
    for (size_t i = touches.size(); i-- > 0;)
        if (touches[i].fingerId == fingerId && !IsLifted(touches[i].phase) && !extras[i].liftNext)
            return static_cast<int>(i);
    return -1;
}

bool Input::AnyRealFingerDown() const {
    for (size_t i = 0; i < touches.size(); ++i)
        if (touches[i].fingerId != kMouseFingerId && !IsLifted(touches[i].phase) && !extras[i].liftNext)
            return true;
    return false;
}

void Input::StartTouch(int fingerId, Vec2 position) {
    touches.push_back({.fingerId = fingerId, .position = position, .deltaPosition = {0, 0},
                       .phase = TouchPhase::Began});
    extras.push_back({.frameStart = position});
}

void Input::MoveTouch(int index, Vec2 position) {
    Touch& t = touches[index];
    t.position = position;
    // Measured from where the frame began, not from the last event: starting at x 10, moves to 13
    // and then 18 give a delta of 8.
    t.deltaPosition = position - extras[index].frameStart;
    if (t.phase != TouchPhase::Began)
        t.phase = t.deltaPosition != Vec2{0, 0} ? TouchPhase::Moved : TouchPhase::Stationary;
}

// A touch that began this frame keeps Began and ends at the next BeginFrame; an older one ends
// now.
void Input::LiftTouch(int index, Vec2 position) {
    MoveTouch(index, position);
    if (touches[index].phase == TouchPhase::Began)
        extras[index].liftNext = true;
    else
        touches[index].phase = TouchPhase::Ended;
}

// Takes effect at once, replacing even Began, and drops any waiting lift; the entry stays listed
// until BeginFrame erases it.
void Input::CancelTouch(int index) {
    touches[index].phase = TouchPhase::Canceled;
    extras[index].liftNext = false;
}

void Input::FingerDown(int fingerId, Vec2 position) {
    if (fingerId == kMouseFingerId) {
        Log::Error("finger id " + std::to_string(kMouseFingerId) +
                     " is reserved for the mouse; the backend must map device finger ids to other values.");
        return;
    }
    // A real finger takes over from the mouse, so the first touch is never two pointers at once.
    int mouse = LiveTouch(kMouseFingerId);
    if (mouse >= 0) CancelTouch(mouse);
    StartTouch(fingerId, position);
}

void Input::FingerMove(int fingerId, Vec2 position) {
    if (fingerId == kMouseFingerId) return;
    int i = LiveTouch(fingerId);
    if (i >= 0) MoveTouch(i, position);
}

void Input::FingerUp(int fingerId, Vec2 position) {
    if (fingerId == kMouseFingerId) return;
    int i = LiveTouch(fingerId);
    if (i >= 0) LiftTouch(i, position);
}

void Input::MouseButton(int button, bool down, Vec2 position) {
    if (button < 0 || button >= kMouseButtonCount) return; // side buttons beyond five: nobody reads them
    MouseMove(position);
    Press& p = buttons[button];
    if (down) {
        // PressDown is tested first because it records the press for every button; the other tests
        // only decide whether a touch starts. While a real finger is down, a left click stays a
        // plain button press.
        if (PressDown(p) && button == kMouseLeft && mouseAsTouch && !AnyRealFingerDown())
            StartTouch(kMouseFingerId, position);
    } else if (PressUp(p) && button == kMouseLeft) {
        int mouse = LiveTouch(kMouseFingerId);
        if (mouse >= 0) LiftTouch(mouse, position);
    }
}

void Input::MouseMove(Vec2 position) {
    mousePosition = position;
    int mouse = LiveTouch(kMouseFingerId);
    if (mouse >= 0) MoveTouch(mouse, position);
}

void Input::KeyEvent(Key key, bool down) {
    if (key >= Key::Count) return;
    Press& p = keys[static_cast<int>(key)];
    if (down)
        PressDown(p);
    else
        PressUp(p);
}

void Input::SetScreenSize(float width, float height) {
    // Written as a negation so that NaN, whose comparisons are false, is refused too.
    if (!(width > 0 && height > 0)) {
        Log::Error("Input::SetScreenSize(" + std::to_string(width) + ", " + std::to_string(height) +
                     ") ignored; pass the drawable size in pixels, both above 0.");
        return;
    }
    screenSize = {width, height};
}

void Input::SetSafeAreaInsets(Vec4 insets) {
    // Negative, infinite and NaN insets become 0: (-5, NaN, 20, 0) is stored as (0, 0, 20, 0).
    for (int i = 0; i < 4; ++i) insets[i] = std::isfinite(insets[i]) ? std::max(insets[i], 0.0f) : 0.0f;
    safeAreaInsets = insets;
}

// Ends everything now, waiting lifts included, so later ups for the same fingers, buttons or keys
// find nothing held and are ignored.
void Input::CancelAll() {
    for (size_t i = 0; i < touches.size(); ++i)
        if (!IsLifted(touches[i].phase)) CancelTouch(static_cast<int>(i));
    for (Press& p : buttons) ReleasePress(p);
    for (Press& p : keys) ReleasePress(p);
}

const Input& CurrentInput() {
    Input* input = InputSlot().Get();
    return input ? *input : gIdleInput;
}

void SetInput(World& world, Input* input) {
    // Get takes no world, so the scope selects whose slot is written. A null input brings back the
    // idle one.
    World::Scope scope(world);
    InputSlot().Get() = input;
}

} // namespace engine

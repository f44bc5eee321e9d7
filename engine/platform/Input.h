// Input: the device-independent touch, mouse and keyboard state of one frame.
// A backend (SDL, headless script) owns an Input, calls BeginFrame() once per frame and then feeds the
// frame's events; it is installed into a world (SetInput) and game components read it through CurrentInput(),
// which never owns the instance.
//   input.BeginFrame(); input.FingerDown(0, {540, 960});          // backend, between frames
//   if (engine::CurrentInput().PrimaryPointerDown()) Start();      // game code, during the frame
//   engine::Vec2 d = engine::CurrentInput().GetTouch(0).deltaPosition;
//
// Coordinates are screen pixels, origin bottom-left, y up. Backends convert before feeding.
//
// Frame rules (what the game sees between two BeginFrame calls):
// - Every FingerDown makes a new touch with phase Began, appended to the list, so touches stay in the
//   order they went down. Moves and ups go to the newest touch of that finger not yet lifted.
// - A lifted touch is listed with phase Ended on the frame of its up and is gone the frame after.
// - A finger that goes down and up within one frame keeps phase Began for that frame and becomes Ended
//   on the next, so a one-frame tap is always seen as a touch for two frames (Began, Ended).
// - deltaPosition is the movement since the previous frame (since the down, on the Began frame).
//   Phase Moved means the position changed this frame, Stationary that it did not.
// - Keys and mouse buttons follow the same rule: a press released within its own frame is reported as
//   down (and held) on that frame and released on the next, so GetKeyDown is never lost.
// - Mouse as touch (on by default): while the left button is held and no real finger touches, the mouse
//   is touch 0 with fingerId kMouseFingerId. A real finger going down cancels it (phase Canceled for one
//   frame); it does not come back until the next press. Backends on touch screens should drop the mouse
//   events the OS synthesises from fingers, or each touch would be seen twice.
#pragma once

#include "engine/math/Types.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Escape, Return, Tab, Backspace, Delete, Backquote, Minus, Equals,
    Up, Down, Left, Right,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count // not a key: the number of keys
};

// Names as written in input scripts and log lines: "W", "5", "Space", "F1", "LeftShift" (case-insensitive).
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

inline constexpr int kMouseLeft = 0;
inline constexpr int kMouseRight = 1;
inline constexpr int kMouseMiddle = 2;
inline constexpr int kMouseButtonCount = 5;
inline constexpr int kMouseFingerId = -1; // fingerId of the touch that mouse-as-touch reports

class Input {
public:
    // --- queries, for game code ---
    int TouchCount() const { return static_cast<int>(touches.size()); }
    // Out of range: one log line and a Canceled touch at the origin.
    const Touch& GetTouch(int i) const;
    const std::vector<Touch>& Touches() const { return touches; }

    // Buttons are kMouseLeft, kMouseRight, kMouseMiddle (and 3, 4 for side buttons).
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 MousePosition() const { return mousePosition; }

    bool GetKeyDown(Key key) const;
    bool GetKey(Key key) const;
    bool GetKeyUp(Key key) const;

    // The first touch began this frame, or the left mouse button went down this frame.
    bool PrimaryPointerDown() const;
    // Until a backend sets it, the 1080 x 1920 portrait reference screen.
    Vec2 ScreenSize() const { return screenSize; }
    // Pixels of the screen edges that notches and rounded corners cover: left, bottom, right, top. The whole
    // screen is safe (all zero) until a backend says otherwise.
    Vec4 SafeAreaInsets() const { return safeAreaInsets; }

    bool MouseAsTouch() const { return mouseAsTouch; }
    void SetMouseAsTouch(bool on);

    // --- feed, for backends, between frames ---
    void BeginFrame();
    void FingerDown(int fingerId, Vec2 position);
    void FingerMove(int fingerId, Vec2 position); // unknown finger: ignored (it went down before we listened)
    void FingerUp(int fingerId, Vec2 position);   // unknown finger: ignored
    void MouseButton(int button, bool down, Vec2 position);
    void MouseMove(Vec2 position);
    void KeyEvent(Key key, bool down);
    void SetScreenSize(float width, float height);
    void SetSafeAreaInsets(Vec4 leftBottomRightTop);
    // Focus lost: touches become Canceled, held keys and buttons are released (with up edges).
    void CancelAll();

private:
    // Key and button state share one shape and one set of rules.
    struct Press {
        bool held = false;
        bool down = false;       // went down this frame
        bool up = false;         // went up this frame
        bool releaseNext = false; // released within the frame it went down: report the up next frame
    };
    // Per-touch bookkeeping, kept parallel to touches (same index).
    struct TouchExtra {
        Vec2 frameStart{0, 0};  // position at the start of this frame, for deltaPosition
        bool liftNext = false;  // lifted within its Began frame: becomes Ended next frame
    };

    int LiveTouch(int fingerId) const; // newest touch of the finger not yet lifted, or -1
    void StartTouch(int fingerId, Vec2 position);
    void MoveTouch(int index, Vec2 position);
    void LiftTouch(int index, Vec2 position);
    void CancelTouch(int index);
    bool AnyRealFingerDown() const;
    const Press* ButtonState(int button) const;

    std::vector<Touch> touches; // device order: the order the touches went down
    std::vector<TouchExtra> extras;
    std::array<Press, kMouseButtonCount> buttons{};
    std::array<Press, static_cast<int>(Key::Count)> keys{};
    Vec2 mousePosition{0, 0};
    Vec2 screenSize{1080, 1920};
    Vec4 safeAreaInsets{0, 0, 0, 0};
    bool mouseAsTouch = true;
};

class World;

// The current world's input, which game components read (only its backend writes it). Without one set, an
// empty Input that never changes: read-only, so one world cannot leave state in it for another.
// The caller keeps ownership; an Input that dies before its world is cleared first (SetInput(world, nullptr)).
const Input& CurrentInput();
void SetInput(World& world, Input* input);

} // namespace engine

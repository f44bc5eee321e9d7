// InputScript: timed touch and key events read from a small text format (docs/input-script.md), and
// ScriptedInputSource, which plays a script into an Input frame by frame for headless runs and tests.
// The source owns its copy of the script; the Input stays the caller's.
//   auto parsed = engine::InputScript::Parse("0.5 tap 50% 50%\n1.0 key W\n");
//   if (!parsed.Ok()) { report(parsed.ErrorText()); return; }
//   engine::ScriptedInputSource source(parsed.script);  // each frame: input.BeginFrame(); source.Feed(input, t, dt);
#pragma once

#include "engine/platform/Input.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A coordinate as written: pixels, or a fraction of the screen's width (x) or height (y) with "%".
struct ScriptCoord {
    float value = 0;
    bool percent = false;
    float Resolve(float screenExtent) const { return percent ? value / 100.0f * screenExtent : value; }
};

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Tap, KeyDown, KeyUp, KeyPress };
    Kind kind = Kind::Down;
    float time = 0;          // game time in seconds
    int finger = 0;          // Down, Move, Up, Tap
    bool hasPosition = true; // false: an Up at wherever the finger is
    ScriptCoord x, y;
    float duration = 0;      // Move: seconds over which the finger travels
    Key key = Key::A;        // KeyDown, KeyUp, KeyPress
    int line = 0;            // source line, for messages
};

struct ScriptError {
    int line = 0; // 0: about the whole source (a file that cannot be read)
    std::string message;
};

struct InputScriptResult;

class InputScript {
public:
    // Collects an error for every bad line; the script holds the good lines either way.
    // sourceName prefixes messages in ErrorText(), e.g. "levels/tap.input:3: ...".
    static InputScriptResult Parse(std::string_view text, std::string sourceName = "input script");
    // Only a regular file of at most kMaxFileBytes; anything else is one error about the whole source.
    static InputScriptResult LoadFile(const std::string& path);
    // Hours of events at a few bytes a line.
    static constexpr std::size_t kMaxFileBytes = 8 << 20;

    // Sorted by time; events of the same time keep their order in the text.
    const std::vector<ScriptEvent>& Events() const { return events; }
    // Game time at which the last event (a move: its end) has happened.
    float Duration() const;

private:
    std::vector<ScriptEvent> events;
};

struct InputScriptResult {
    InputScript script;
    std::string sourceName;
    std::vector<ScriptError> errors;
    bool Ok() const { return errors.empty(); }
    std::string ErrorText() const; // one "<source>:<line>: <message>" line per error
};

// Plays a script into an Input. Call Feed once per frame, after Input::BeginFrame, with the frame's game
// time. An event is due on the frame whose time is nearest to it: from half a frame before it on, so that
// rounding in the accumulated time never delays it a whole frame. Taps and key presses release on the
// next Feed; moves advance linearly to their end over their duration, one FingerMove per frame.
class ScriptedInputSource {
public:
    explicit ScriptedInputSource(InputScript script);

    void Feed(Input& input, float time, float frameTime);
    bool Finished() const; // every event delivered, nothing in flight

private:
    struct ActiveMove {
        int finger;
        Vec2 from, to;
        float start, duration;
    };
    struct FingerState {
        int finger;
        Vec2 position;
    };

    FingerState* Finger(int finger);
    void Deliver(const ScriptEvent& e, Input& input);
    void Lift(int finger, Vec2 position, Input& input);

    InputScript script;
    size_t next = 0;
    std::vector<ActiveMove> moves;
    std::vector<FingerState> down;        // fingers the script holds down, with their positions
    std::vector<int> fingersToLift;       // taps of the previous frame
    std::vector<Key> keysToRelease;       // key presses of the previous frame
};

} // namespace engine

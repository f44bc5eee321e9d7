/*
 * Turns a text script of timed touch and key lines into a checked list of events, then plays that
 * list into an Input. Parsing reads each line's words into events, sorts them by time and follows
 * which fingers and keys are down to weed out impossible ones; bad lines become errors and the
 * rest still plays. Playback keeps an index into the events plus lists of held fingers, running
 * moves and pending releases. Each Feed first releases the previous frame's taps and key presses,
 * then delivers the events now due, then advances the moves.
 */
#include "engine/platform/InputScript.h"

#include "engine/core/Files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace engine {

namespace {

// Carriage returns count as blanks, so a line with Windows endings gives the same words as one
// without. The words are views into the given line and hold no text of their own, so the script
// text must outlive them.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Trailing blanks leave start and i both at the end of the line; the test keeps that from
        // adding an empty word. LineReader relies on it, as it takes an empty word to mean that
        // none is left.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// from_chars also reads "nan" and "inf", which no time or position can be.
bool ParseFloat(std::string_view word, float& out) {
#if defined(__cpp_lib_to_chars)
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
#else
    // A library without floating-point from_chars (the browser build's): strtof, held to the same plain
    // decimal form (no leading sign but '-', no spaces, no hexadecimal).
    if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '.') ||
        word.find_first_of("xX \t") != std::string_view::npos)
        return false;
    const std::string text(word);
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

// Far beyond any screen, and small enough that resolving a percentage stays a finite number.
constexpr float kMaxCoordinate = 1e6f;

// The number has to use up the whole word: "2" is read, while "2.5" stops at the point and fails.
// An empty word fails too, which covers a missing number after 'finger'.
bool ParseInt(std::string_view word, int& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Reads one line's words; the first failure becomes the line's error message.
class LineReader {
public:
    explicit LineReader(std::vector<std::string_view> w) : words(std::move(w)) {}

    bool AtEnd() const { return pos >= words.size(); }
    std::string_view Peek() const { return AtEnd() ? std::string_view() : words[pos]; }
    std::string_view Take() { return AtEnd() ? std::string_view() : words[pos++]; }
    const std::string& Error() const { return error; }
    bool Failed() const { return !error.empty(); }

    // Keeps the first message and drops later ones. Callers can therefore read several words in a
    // row and test Failed() once, before any event is stored.
    void Fail(std::string message) {
        if (error.empty()) error = std::move(message);
    }

    float Time(const char* what) {
        std::string_view w = Take();
        float t = 0;
        if (w.empty())
            Fail(std::string("missing ") + what + " (seconds)");
        else if (!ParseFloat(w, t) || t < 0)
            Fail(std::string("expected ") + what + " in seconds (0 or more), got '" + std::string(w) + "'");
        return t;
    }

    ScriptCoord Coord(const char* axis) {
        std::string_view w = Take();
        ScriptCoord c;
        if (w.empty()) {
            Fail(std::string("missing ") + axis + " coordinate (pixels, or a screen fraction like 50%)");
            return c;
        }
        if (w.back() == '%') {
            c.percent = true;
            w.remove_suffix(1);
        }
        if (!ParseFloat(w, c.value))
            Fail(std::string("expected ") + axis + " coordinate in pixels or as a percentage, got '" +
                 std::string(w) + (c.percent ? "%'" : "'"));
        else if (std::abs(c.value) > kMaxCoordinate)
            Fail(std::string(axis) + " coordinate '" + std::string(w) + (c.percent ? "%'" : "'") +
                 " is off any screen (at most 1000000 either way)");
        return c;
    }

    // True when the next word can start a coordinate pair rather than an option.
    bool CoordinatesFollow() const {
        // Any word other than the two options counts as a coordinate, so "up abc" is reported as a
        // bad x coordinate and not as an unexpected word.
        std::string_view w = Peek();
        return !w.empty() && w != "finger" && w != "over";
    }

    // The options that may close a touch line: "finger N", and "over D" where allowed.
    void Options(ScriptEvent& e, bool allowOver) {
        while (!AtEnd() && !Failed()) {
            std::string_view w = Take();
            if (w == "finger") {
                std::string_view n = Take();
                if (!ParseInt(n, e.finger) || e.finger < 0)
                    Fail("expected a finger number (0 or more) after 'finger', got '" + std::string(n) + "'");
            } else if (w == "over" && allowOver) {
                e.duration = Time("a duration after 'over'");
            } else {
                Fail("unexpected '" + std::string(w) + "'" +
                     (allowOver ? "; a move ends with 'over <seconds>' or 'finger <n>'"
                                : "; only 'finger <n>' may follow"));
            }
        }
    }

    Key KeyName() {
        std::string_view w = Take();
        if (w.empty()) {
            Fail("missing key name (for example W, Space, F1, 5)");
            // A placeholder: the failure just recorded keeps ParseLine from storing the event.
            return Key::A;
        }
        auto key = KeyFromName(w);
        if (!key) Fail("unknown key '" + std::string(w) + "' (names: A-Z, 0-9, Space, Escape, Return, Up, F1...)");
        return key.value_or(Key::A);
    }

private:
    std::vector<std::string_view> words;
    size_t pos = 0;
    std::string error;
};

using Kind = ScriptEvent::Kind;

// Parses one non-empty line into zero or more events (a hold makes two).
void ParseLine(LineReader& in, int line, std::vector<ScriptEvent>& out) {
    ScriptEvent e;
    e.line = line;
    if (in.Peek() == "hold") {
        in.Take();
        float from = in.Time("the hold's start time");
        float to = in.Time("the hold's end time");
        ScriptEvent down = e;
        down.kind = Kind::Down;
        down.time = from;
        down.x = {50, true};
        down.y = {50, true};
        if (in.CoordinatesFollow()) {
            down.x = in.Coord("x");
            down.y = in.Coord("y");
        }
        in.Options(down, false);
        if (!in.Failed() && to < from) in.Fail("a hold cannot end (" + std::to_string(to) +
                                               " s) before it starts (" + std::to_string(from) + " s)");
        if (in.Failed()) return;
        // Copied after the options were read, so both events carry the same finger and line
        // number. Without a position of its own the up lifts the finger wherever it then is, even
        // if a move dragged it during the hold.
        ScriptEvent up = down;
        up.kind = Kind::Up;
        up.time = to;
        up.hasPosition = false;
        // The down is stored first; for a hold of zero length both times are equal and the stable
        // sort in Parse keeps this order.
        out.push_back(down);
        out.push_back(up);
        return;
    }

    e.time = in.Time("a time");
    if (in.Failed()) return;
    std::string_view command = in.Take();
    if (command == "down" || command == "tap" || command == "move") {
        e.kind = command == "down" ? Kind::Down : command == "tap" ? Kind::Tap : Kind::Move;
        e.x = in.Coord("x");
        e.y = in.Coord("y");
        in.Options(e, e.kind == Kind::Move);
    } else if (command == "up") {
        e.kind = Kind::Up;
        e.hasPosition = in.CoordinatesFollow();
        if (e.hasPosition) {
            e.x = in.Coord("x");
            e.y = in.Coord("y");
        }
        in.Options(e, false);
    } else if (command == "key" || command == "keydown" || command == "keyup") {
        e.kind = command == "key" ? Kind::KeyPress : command == "keydown" ? Kind::KeyDown : Kind::KeyUp;
        e.key = in.KeyName();
        if (!in.AtEnd()) in.Fail("unexpected '" + std::string(in.Peek()) + "' after the key name");
    } else if (command.empty()) {
        in.Fail("missing command after the time (down, move, up, tap, key, keydown, keyup)");
    } else {
        in.Fail("unknown command '" + std::string(command) +
                "' (expected down, move, up, tap, key, keydown, keyup, or a line starting with hold)");
    }
    if (!in.Failed()) out.push_back(e);
}

std::string Seconds(float t) {
    std::ostringstream s;
    s << t << " s";
    return s.str();
}

// Walks the sorted events and reports lines that act on a finger or key in the wrong state, which would
// otherwise be dropped silently by the Input at run time. Bad events are removed.
void CheckSequence(std::vector<ScriptEvent>& events, std::vector<ScriptError>& errors) {
    // These maps follow the state the script has produced by each event's time, which needs the
    // events sorted by time. A rejected event changes neither map, so later events are judged
    // against the kept ones.
    std::map<int, int> fingerDownLine; // finger -> line that put it down
    std::map<Key, int> keyDownLine;
    std::vector<ScriptEvent> kept;
    for (const ScriptEvent& e : events) {
        std::string problem;
        switch (e.kind) {
        case Kind::Down:
        case Kind::Tap:
            // A tap is checked against a held finger but not recorded, as it releases itself: two
            // taps at 1 s and 1.01 s both pass, and so does a down straight after a tap. Deliver
            // lifts the earlier touch if its release is still due.
            if (auto it = fingerDownLine.find(e.finger); it != fingerDownLine.end())
                problem = "finger " + std::to_string(e.finger) + " is already down at " + Seconds(e.time) +
                          " (put down on line " + std::to_string(it->second) + ")";
            else if (e.kind == Kind::Down)
                fingerDownLine[e.finger] = e.line;
            break;
        case Kind::Move:
        case Kind::Up:
            if (!fingerDownLine.count(e.finger))
                problem = "finger " + std::to_string(e.finger) + " is not down at " + Seconds(e.time) +
                          "; put it down first with 'down' or 'hold'";
            else if (e.kind == Kind::Up)
                fingerDownLine.erase(e.finger);
            break;
        case Kind::KeyDown:
        case Kind::KeyPress:
            if (auto it = keyDownLine.find(e.key); it != keyDownLine.end())
                problem = "key " + std::string(KeyName(e.key)) + " is already down at " + Seconds(e.time) +
                          " (pressed on line " + std::to_string(it->second) + ")";
            else if (e.kind == Kind::KeyDown)
                keyDownLine[e.key] = e.line;
            break;
        case Kind::KeyUp:
            if (!keyDownLine.erase(e.key))
                problem = "key " + std::string(KeyName(e.key)) + " is not down at " + Seconds(e.time) +
                          "; use 'keydown' first, or 'key' for a press and release";
            break;
        }
        if (problem.empty())
            kept.push_back(e);
        else
            errors.push_back({e.line, problem});
    }
    events = std::move(kept);
    std::stable_sort(errors.begin(), errors.end(),
                     [](const ScriptError& a, const ScriptError& b) { return a.line < b.line; });
}

} // namespace

InputScriptResult InputScript::Parse(std::string_view text, std::string sourceName) {
    InputScriptResult result;
    result.sourceName = std::move(sourceName);
    std::vector<ScriptEvent>& events = result.script.events;
    int line = 0;
    size_t start = 0;
    // The bound includes text.size() so that a last line without a newline is still read: for two
    // one-letter lines start goes 0, 2, 4 and the loop ends. A newline at the very end gives one
    // more empty line, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view content = text.substr(start, end - start);
        ++line;
        start = end + 1;
        if (size_t hash = content.find('#'); hash != std::string_view::npos) content = content.substr(0, hash);
        auto words = SplitWords(content);
        if (words.empty()) continue;
        LineReader reader(std::move(words));
        ParseLine(reader, line, events);
        if (reader.Failed()) result.errors.push_back({line, reader.Error()});
    }
    // Lines may stand in any order in the text. The sort has to come before CheckSequence, and it
    // is stable so that a down and an up at the same time keep their written order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    CheckSequence(events, result.errors);
    return result;
}

InputScriptResult InputScript::LoadFile(const std::string& path) {
    FileText file = ReadRegularFile(path, kMaxFileBytes);
    if (!file.ok()) {
        InputScriptResult result;
        result.sourceName = path;
        result.errors.push_back({0, file.fault == FileFault::Missing ? "cannot open the input script; check the path"
                                                                     : file.error + "; an input script is a text file"});
        return result;
    }
    return Parse(file.text, path);
}

// Takes the largest end and not that of the last event: a move at 1 s over 3 s ends at 4 s, after
// a tap at 2 s. An empty script gives 0.
float InputScript::Duration() const {
    float end = 0;
    for (const ScriptEvent& e : events) end = std::max(end, e.time + e.duration);
    return end;
}

std::string InputScriptResult::ErrorText() const {
    std::string text;
    for (const ScriptError& e : errors) {
        if (!text.empty()) text += '\n';
        text += sourceName;
        if (e.line > 0) text.append(":").append(std::to_string(e.line));
        text.append(": ").append(e.message);
    }
    return text;
}

ScriptedInputSource::ScriptedInputSource(InputScript s) : script(std::move(s)) {}

// A finger or key that the script never releases does not count as in flight, so playback can
// finish while it is still held.
bool ScriptedInputSource::Finished() const {
    return next >= script.Events().size() && moves.empty() && fingersToLift.empty() && keysToRelease.empty();
}

// The pointer goes into the vector and holds only until an entry is added or removed.
ScriptedInputSource::FingerState* ScriptedInputSource::Finger(int finger) {
    for (FingerState& f : down)
        if (f.finger == finger) return &f;
    return nullptr;
}

// Ends the touch and removes the finger from all three lists, so no leftover move or pending
// release can hit its next touch. The position has to come by value, since callers pass it from
// the entry that is erased here.
void ScriptedInputSource::Lift(int finger, Vec2 position, Input& input) {
    input.FingerUp(finger, position);
    std::erase_if(down, [&](const FingerState& f) { return f.finger == finger; });
    std::erase_if(moves, [&](const ActiveMove& m) { return m.finger == finger; });
    std::erase(fingersToLift, finger);
}

void ScriptedInputSource::Deliver(const ScriptEvent& e, Input& input) {
    const Vec2 screen = input.ScreenSize();
    const Vec2 target{e.x.Resolve(screen.x), e.y.Resolve(screen.y)};
    switch (e.kind) {
    case Kind::Down:
    case Kind::Tap:
        // A tap's release not yet delivered: the new touch must not be lifted by it.
        if (FingerState* f = Finger(e.finger)) Lift(e.finger, f->position, input);
        input.FingerDown(e.finger, target);
        down.push_back({e.finger, target});
        if (e.kind == Kind::Tap) fingersToLift.push_back(e.finger);
        break;
    case Kind::Move:
        if (FingerState* f = Finger(e.finger)) {
            // A newer move of the same finger takes over from the one in flight.
            std::erase_if(moves, [&](const ActiveMove& m) { return m.finger == e.finger; });
            // Starts from where the finger is now, which may be the middle of an interrupted move.
            // The start time is the scripted one and not the frame's, so the end does not shift
            // with the frame rate.
            moves.push_back({e.finger, f->position, target, e.time, e.duration});
        }
        break;
    case Kind::Up:
        if (FingerState* f = Finger(e.finger)) Lift(e.finger, e.hasPosition ? target : f->position, input);
        break;
    case Kind::KeyDown:
    case Kind::KeyPress:
        input.KeyEvent(e.key, true);
        if (e.kind == Kind::KeyPress) keysToRelease.push_back(e.key);
        break;
    case Kind::KeyUp:
        input.KeyEvent(e.key, false);
        break;
    }
}

// Time has to go forward, as next never moves back. The first loop runs over a copy because Lift
// erases from fingersToLift itself.
void ScriptedInputSource::Feed(Input& input, float time, float frameTime) {
    // Releases of last frame's taps and key presses come first, before anything new on those fingers.
    for (int finger : std::vector<int>(fingersToLift))
        if (FingerState* f = Finger(finger)) Lift(finger, f->position, input);
    fingersToLift.clear();
    // Must run before delivery: a key pressed below is added to keysToRelease and would otherwise
    // be released in the same Feed.
    for (Key key : keysToRelease) input.KeyEvent(key, false);
    keysToRelease.clear();

    // At time 1.00 with a frame of 0.02 s the horizon is 1.01: an event at 1.005 is delivered now,
    // one at 1.015 waits for the next frame.
    const float horizon = time + frameTime * 0.5f;
    const auto& events = script.Events();
    while (next < events.size() && events[next].time <= horizon) Deliver(events[next++], input);

    for (size_t i = 0; i < moves.size();) {
        ActiveMove& m = moves[i];
        float u = 1;
        // A move whose end lies within the horizon goes straight to its target, and so does one
        // without duration, so nothing is divided by zero. Otherwise the fraction is taken at the
        // frame's own time. It can be negative, as a move may be delivered up to half a frame
        // early: one due at 1.005 s over 0.1 s and fed at 1.00 s gives -0.05, clamped to 0.
        if (m.start + m.duration > horizon) u = std::clamp((time - m.start) / m.duration, 0.0f, 1.0f);
        Vec2 position = m.from + (m.to - m.from) * u;
        input.FingerMove(m.finger, position);
        if (FingerState* f = Finger(m.finger)) f->position = position;
        // Erasing shifts the next move into slot i, so i advances only when the move stays.
        if (u >= 1)
            moves.erase(moves.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

} // namespace engine

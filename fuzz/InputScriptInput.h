// The input-script harness: parses the input as a script, then plays what parsed into an Input frame by
// frame, as the headless game does, until past the script's end. `problem` names a broken promise of the
// reader or the player, if any: events out of time order or with unusable numbers, error lines outside the
// text, or a script still playing after its end.
//   fuzz::InputScriptOutcome out = fuzz::RunInputScriptInput("0.5 tap 50% 50%\n");
//   assert(out.problem.empty() && out.result.Ok());
#pragma once

#include "engine/platform/InputScript.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace fuzz {

struct InputScriptOutcome {
    engine::InputScriptResult result;
    std::string problem;  // empty when every promise held
};

inline std::string CheckEvents(const engine::InputScriptResult& result, std::string_view text) {
    const auto& events = result.script.Events();
    for (size_t i = 0; i < events.size(); ++i) {
        const engine::ScriptEvent& e = events[i];
        if (!std::isfinite(e.time) || e.time < 0) return "an event's time is negative or not a number";
        if (!std::isfinite(e.duration) || e.duration < 0) return "a move's duration is negative or not a number";
        if (!std::isfinite(e.x.value) || !std::isfinite(e.y.value)) return "a coordinate is not a finite number";
        if (i > 0 && events[i - 1].time > e.time) return "the events are not in time order";
    }
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const engine::ScriptError& e : result.errors)
        if (e.line < 1 || e.line > lines || e.message.empty()) return "an error names no line of the text, or says nothing";
    return {};
}

inline InputScriptOutcome RunInputScriptInput(std::string_view text) {
    InputScriptOutcome out{engine::InputScript::Parse(text, "fuzz.input"), {}};
    out.problem = CheckEvents(out.result, text);
    if (!out.problem.empty()) return out;
    (void)out.result.ErrorText();

    // A few hundred frames cover any script: long ones get long frames.
    constexpr int kFrames = 400;
    const float duration = out.result.script.Duration();
    const float dt = std::max(1.0f / 60, duration / kFrames);
    engine::Input input;
    input.SetScreenSize(1080, 1920);
    engine::ScriptedInputSource source(out.result.script);
    float time = 0;
    for (int frame = 0; frame < kFrames + 3; ++frame) {
        input.BeginFrame();
        source.Feed(input, time, dt);
        for (const engine::Touch& t : input.Touches())
            if (!std::isfinite(t.position.x) || !std::isfinite(t.position.y)) {
                out.problem = "a touch is at a position that is not a finite number";
                return out;
            }
        time += dt;
    }
    if (time > duration && !source.Finished()) out.problem = "the script is still playing after its end";
    return out;
}

} // namespace fuzz

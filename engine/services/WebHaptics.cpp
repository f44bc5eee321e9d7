#include "engine/services/WebHaptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

std::vector<int> VibrationTimings(const HapticPattern& pattern) {
    std::vector<int> t; // even indices vibrate, odd ones wait
    auto add = [&t](bool on, int ms) {
        if (ms <= 0) return;
        const bool nextIsOn = t.size() % 2 == 0;
        if (nextIsOn == on) t.push_back(ms);
        else if (t.empty()) t = {0, ms}; // a pattern that starts silent
        else t.back() += ms;             // the same as the last segment: one longer segment
    };
    for (const HapticPulse& p : pattern.pulses) {
        add(p.strength > 0, p.durationMs);
        add(false, p.gapMs);
    }
    if (t.size() % 2 == 0 && !t.empty()) t.pop_back(); // a trailing silence changes nothing
    if (t.size() == 1 && t[0] == 0) t.clear();          // silence only
    return t;
}

#ifdef __EMSCRIPTEN__
EM_JS(void, topple_vibrate, (const int* timings, int count), {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
    var list = [];
    for (var i = 0; i < count; ++i) list.push(HEAP32[(timings >> 2) + i]);
    try { navigator.vibrate(list); } catch (e) {}
});
#endif

void WebHaptics::Play(int, const HapticPattern& pattern) {
    const std::vector<int> timings = VibrationTimings(pattern);
#ifdef __EMSCRIPTEN__
    // An empty list stops a running pattern, as a new pattern cuts the old one short.
    topple_vibrate(timings.data(), int(timings.size()));
#else
    (void)timings;
#endif
}

} // namespace engine

// Haptic patterns through the page's vibration call (navigator.vibrate) in the browser build; where the
// browser has none (desktop browsers, iOS) nothing happens and nothing is said. The Haptics service's switch
// (the player's HAPTICS setting) decides before a pattern reaches it.
//   CurrentHaptics().SetBackend(std::make_shared<engine::WebHaptics>());
#pragma once

#include "engine/services/Haptics.h"

#include <vector>

namespace engine {

// The pattern as the vibration call takes it: milliseconds on, off, on, ... A pulse of no strength is a
// silence; the browser's call cannot set a strength, so any other pulse vibrates fully.
std::vector<int> VibrationTimings(const HapticPattern& pattern);

class WebHaptics final : public HapticsBackend {
public:
    void Play(int kind, const HapticPattern& pattern) override;
};

} // namespace engine

/*
 * Plays a pattern's pulses one after another on a single SDL rumble device without blocking. Play
 * starts the first pulse at once and notes when the next is due; Update checks that time against
 * SDL's clock and starts at most one pulse a call. An open instance holds the device and one
 * reference to SDL's haptic subsystem until it is destroyed.
 */
#include "engine/services/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<SdlHaptics> SdlHaptics::Open() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device) continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            const char* name = SDL_HapticName(i);
            Log::Info(std::string("Haptics: rumble on '") + (name ? name : "?") + "'");
            return std::unique_ptr<SdlHaptics>(new SdlHaptics(device));
        }
        SDL_HapticClose(device);
    }
    // Balances the init above, since no instance exists whose destructor would do it.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

SdlHaptics::~SdlHaptics() {
    SDL_HapticRumbleStop(device_);
    SDL_HapticClose(device_);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Play(int, const HapticPattern& pattern) {
    SDL_HapticRumbleStop(device_);  // the new pattern cuts the old one short
    pattern_ = pattern;
    next_ = 0;
    StartPulse(SDL_GetTicks64());
}

void SdlHaptics::Update() {
    if (next_ < pattern_.pulses.size() && SDL_GetTicks64() >= nextStartMs_) StartPulse(SDL_GetTicks64());
}

// The next start counts from `now`, so a late pulse shifts the rest instead of shortening them. A
// pulse of 40 ms with a 60 ms gap, started at 1000, puts the next at 1100.
void SdlHaptics::StartPulse(std::uint64_t now) {
    if (next_ >= pattern_.pulses.size()) return;
    const HapticPulse& pulse = pattern_.pulses[next_++];
    const int duration = std::max(pulse.durationMs, 0);
    // A pulse without strength plays nothing but still takes up its duration.
    if (duration > 0 && pulse.strength > 0)
        SDL_HapticRumblePlay(device_, std::clamp(pulse.strength, 0.0f, 1.0f), static_cast<Uint32>(duration));
    nextStartMs_ = now + static_cast<std::uint64_t>(duration + std::max(pulse.gapMs, 0));
}

std::unique_ptr<HapticsBackend> OpenDeviceHaptics() {
    if (auto device = SdlHaptics::Open()) return device;
    Log::Info("Haptics: no rumble device; haptic patterns are not felt on this machine");
    return std::make_unique<NullHaptics>();
}

} // namespace engine

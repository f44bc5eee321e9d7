// Haptic patterns as rumble on an SDL haptic device (a gamepad or a phone's vibrator). Desktops usually
// have none; OpenDeviceHaptics then gives a NullHaptics and says so in one info line. Pulses after the first
// start from Update(), which the Haptics service calls once a frame, so a pulse starts up to a frame late.
//   CurrentHaptics().SetBackend(engine::OpenDeviceHaptics());
#pragma once

#include <cstdint>
#include <memory>

#include "engine/services/Haptics.h"

struct _SDL_Haptic;

namespace engine {

class SdlHaptics final : public HapticsBackend {
public:
    // The first device that supports rumble, or null when there is none.
    static std::unique_ptr<SdlHaptics> Open();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Play(int kind, const HapticPattern& pattern) override;
    void Update() override;

private:
    explicit SdlHaptics(_SDL_Haptic* device) : device_(device) {}
    void StartPulse(std::uint64_t now);

    _SDL_Haptic* device_;
    HapticPattern pattern_;
    std::size_t next_ = 0;          // index of the pulse to start next
    std::uint64_t nextStartMs_ = 0; // SDL ticks at which it starts
};

// SdlHaptics when a device exists, else NullHaptics.
std::unique_ptr<HapticsBackend> OpenDeviceHaptics();

} // namespace engine

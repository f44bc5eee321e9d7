/*
 * Passes haptic patterns through an on/off gate to a backend, then to an optional listener, with
 * the service looked up per world. RecordingHaptics is a backend that stores each pattern with a
 * time instead of playing it.
 */
#include "engine/services/Haptics.h"

#include <chrono>
#include <utility>

#include "engine/services/detail/CurrentInstance.h"

namespace engine {

// The last pulse's gap counts too: pulses of 20+30 and 20+10 ms give 80.
int HapticPattern::TotalMs() const {
    int total = 0;
    for (const HapticPulse& pulse : pulses) total += pulse.durationMs + pulse.gapMs;
    return total;
}

RecordingHaptics::RecordingHaptics(Clock clock) : clock_(std::move(clock)) {
    if (!clock_) {
        const auto start = std::chrono::steady_clock::now();
        clock_ = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    }
}

void RecordingHaptics::Play(int kind, const HapticPattern& pattern) { events_.push_back({kind, pattern, clock_()}); }

Haptics::Haptics(std::shared_ptr<HapticsBackend> backend) { SetBackend(std::move(backend)); }

void Haptics::SetBackend(std::shared_ptr<HapticsBackend> backend) {
    // Replacing null here keeps backend_ non-null, so Play and Update can call it unchecked.
    backend_ = backend ? std::move(backend) : std::make_shared<NullHaptics>();
}

void Haptics::Play(int kind, const HapticPattern& pattern) {
    if (!enabled_ || pattern.pulses.empty()) return;
    backend_->Play(kind, pattern);
    if (listener_) listener_(kind, pattern);
}

Haptics& CurrentHaptics() { return detail::CurrentInstance<Haptics>::Get(); }

std::shared_ptr<Haptics> SetHaptics(World& world, std::shared_ptr<Haptics> haptics) {
    return detail::CurrentInstance<Haptics>::Set(world, std::move(haptics));
}

} // namespace engine

// Haptic feedback: a pattern of pulses played through a backend, with an on/off switch that the player's
// setting drives. Kinds are plain ints here; the game names them and chooses each kind's pattern. The
// switch lives in the service, so it holds across scene loads. Backends: NullHaptics (nothing),
// RecordingHaptics (tests, headless report), SdlHaptics (rumble on a device that has it, SdlHaptics.h).
//   engine::CurrentHaptics().SetEnabled(engine::Prefs().GetInt("VibrateOn", 1) != 0);
//   engine::CurrentHaptics().Play(kind, {{{.durationMs = 20, .strength = 0.6f}}});
//   engine::CurrentHaptics().Update();   // once a frame: lets a backend time the later pulses
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct HapticPulse {
    int durationMs = 20;
    float strength = 1;  // 0..1
    int gapMs = 0;       // silence after this pulse, before the next
    bool operator==(const HapticPulse&) const = default;
};

struct HapticPattern {
    std::vector<HapticPulse> pulses;
    int TotalMs() const;  // pulses and gaps
    bool operator==(const HapticPattern&) const = default;
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // Starts the pattern now; a pattern still running is cut short, as phones do.
    virtual void Play(int kind, const HapticPattern& pattern) = 0;
    // Called once a frame by the service; backends that sequence pulses themselves do their timing here.
    virtual void Update() {}
};

class NullHaptics final : public HapticsBackend {
public:
    void Play(int, const HapticPattern&) override {}
};

class RecordingHaptics final : public HapticsBackend {
public:
    struct Event {
        int kind = 0;
        HapticPattern pattern;
        double timeSeconds = 0;  // from the clock given at construction
    };
    using Clock = std::function<double()>;

    // The default clock counts real seconds since construction; pass the game's clock to record game time.
    explicit RecordingHaptics(Clock clock = {});

    void Play(int kind, const HapticPattern& pattern) override;
    const std::vector<Event>& Events() const { return events_; }
    void Clear() { events_.clear(); }

private:
    Clock clock_;
    std::vector<Event> events_;
};

class Haptics {
public:
    // Called for every pattern that is played (not while disabled); the debug panel flashes per pulse.
    using Listener = std::function<void(int kind, const HapticPattern& pattern)>;

    explicit Haptics(std::shared_ptr<HapticsBackend> backend = nullptr);  // null: NullHaptics

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }
    // Does nothing while disabled or for a pattern without pulses.
    void Play(int kind, const HapticPattern& pattern);
    void Update() { backend_->Update(); }

    void SetBackend(std::shared_ptr<HapticsBackend> backend);  // null: NullHaptics
    HapticsBackend& Backend() { return *backend_; }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    std::shared_ptr<HapticsBackend> backend_;
    Listener listener_;
    bool enabled_ = true;
};

class World;

// The current world's service; enabled, with a NullHaptics backend, until one is installed into it.
Haptics& CurrentHaptics();
// Installs `haptics` into `world` (null: a fresh default service) and returns the one it replaces.
std::shared_ptr<Haptics> SetHaptics(World& world, std::shared_ptr<Haptics> haptics);

} // namespace engine

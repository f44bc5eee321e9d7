/*
 * Listens to the haptics service in development builds and turns each pattern into a lit marker
 * and a label text. The listener calls Show, which sets the time left; OnFrame counts it down and
 * puts the marker out. Without TOPPLE_DEVELOPMENT no listener is set, so nothing here calls Show.
 */
#include "src/hud/HapticPulseIndicator.h"

#include "engine/core/Time.h"
#include "engine/services/Haptics.h"
#include "src/presentation/HapticTypes.h"

#include <algorithm>
#include <string>

namespace game {

void HapticPulseIndicator::OnEnable() {
#ifdef TOPPLE_DEVELOPMENT
    // The service keeps this callback, so it holds a Ref that is tested on each call instead of a
    // bare this.
    engine::Ref<HapticPulseIndicator> self = this;
    engine::CurrentHaptics().SetListener([self](int kind, const engine::HapticPattern& pattern) {
        if (!self) return;
        float strength = 0;
        // The strongest pulse sets the brightness; a pattern without pulses counts as 0.
        for (const auto& pulse : pattern.pulses) strength = std::max(strength, pulse.strength);
        self->Show(kind, float(pattern.TotalMs()) / 1000.0f, strength);
        if (self->label) self->label->SetText(std::string(HapticTypeName(kind)) + " " + std::to_string(pattern.TotalMs()) + " ms");
    });
#endif
    if (flash) flash->SetEnabled(false);
}

void HapticPulseIndicator::OnDisable() {
#ifdef TOPPLE_DEVELOPMENT
    engine::CurrentHaptics().SetListener({});
#endif
    remaining = 0;
}

void HapticPulseIndicator::Show(int, float seconds, float strength) {
    // With showSeconds at 0.3, a 22 ms pattern shows for 0.3 s and a 500 ms one for 0.5 s. A new
    // pattern replaces the time left and does not add to it.
    remaining = std::max(showSeconds, seconds);
    if (flash) {
        flash->SetEnabled(true);
        // Strength 0 still gives alpha 0.35, so the weakest pulse can be seen; 0.5 gives 0.675 and
        // 1 gives full alpha.
        flash->color.a = 0.35f + 0.65f * strength;
    }
}

void HapticPulseIndicator::OnFrame() {
    if (remaining <= 0) return;
    remaining -= engine::Time::UnscaledDeltaTime();  // shown in real time, also during slow motion
    if (remaining <= 0 && flash) flash->SetEnabled(false);
}

void HapticPulseIndicator::Describe(engine::TypeInfo<HapticPulseIndicator>& t) {
    t.Field("label", &HapticPulseIndicator::label)
     .Field("flash", &HapticPulseIndicator::flash)
     .Field("showSeconds", &HapticPulseIndicator::showSeconds);
}

TOPPLE_REGISTER_COMPONENT(HapticPulseIndicator)

} // namespace game

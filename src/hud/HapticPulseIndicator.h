// Development aid for machines without a vibration motor: while the debug panel shows it, each haptic
// pattern the game plays lights a marker and names the kind ("MediumImpact 22 ms") for a moment, brighter
// for stronger pulses. It takes the haptics service's single listener slot while enabled and gives it up
// when disabled. Release builds show nothing.
//   // in the debug panel: { "type": "HapticPulseIndicator", "label": "@.../Haptic Label:TextLabel",
//   //                       "flash": "@.../Haptic Dot:Image" }
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace game {

class HapticPulseIndicator : public engine::Component {
    TOPPLE_COMPONENT(HapticPulseIndicator)
public:
    engine::Ref<engine::TextLabel> label;  // optional: names the last kind played
    engine::Ref<engine::Image> flash;      // optional: lit while a pulse shows
    float showSeconds = 0.3f;              // real seconds; longer patterns show for their own length

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    bool Showing() const { return remaining > 0; }

    static void Describe(engine::TypeInfo<HapticPulseIndicator>& t);

private:
    void Show(int kind, float seconds, float strength);

    float remaining = 0;
};

} // namespace game

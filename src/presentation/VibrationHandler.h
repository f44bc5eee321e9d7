// Switches the process-wide haptics service on or off from the player's stored setting ("VibrateOn",
// absent means on). One per level scene; the switch itself lives in the service, so it holds across scene
// loads until the next handler sets it. The vibration toggle calls CheckPreferenceChange after each change.
//   engine::Prefs().SetInt("VibrateOn", 0);
//   VibrationHandler::instance->CheckPreferenceChange();   // haptics off at once
//   VibrationHandler::ApplyStoredSetting();                // at launch, before the first scene plays anything
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"

#include <string_view>

namespace game {

class VibrationHandler : public engine::Component {
    TOPPLE_COMPONENT(VibrationHandler)
public:
    static constexpr std::string_view kPreferenceKey = "VibrateOn";

    static inline engine::StaticRef<VibrationHandler> instance;  // the handler created last
    bool allowedToVibrate = true;                          // the setting as last read

    void OnCreate() override;
    void OnStart() override;
    void CheckPreferenceChange();
    // Sets the haptics switch from the stored setting and returns it. The application calls it at launch:
    // a scene's game manager pulses on creation, before that scene's handler has started, and the switch
    // of a fresh process is on.
    static bool ApplyStoredSetting();

    static void Describe(engine::TypeInfo<VibrationHandler>& t);
};

} // namespace game

/*
 * Copies one stored integer into the haptics switch, at start and again on request. The work sits
 * in a static method, so it needs no live handler; the component only remembers the result.
 */
#include "src/presentation/VibrationHandler.h"

#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"

namespace game {

void VibrationHandler::OnCreate() { instance = this; }

void VibrationHandler::OnStart() { CheckPreferenceChange(); }

void VibrationHandler::CheckPreferenceChange() { allowedToVibrate = ApplyStoredSetting(); }

bool VibrationHandler::ApplyStoredSetting() {
    // Any value other than 0 counts as on.
    const bool allowed = engine::Prefs().GetInt(kPreferenceKey, 1) != 0;
    engine::CurrentHaptics().SetEnabled(allowed);
    return allowed;
}

void VibrationHandler::Describe(engine::TypeInfo<VibrationHandler>& t) {
    t.Field("allowedToVibrate", &VibrationHandler::allowedToVibrate)
     .Method("CheckPreferenceChange", &VibrationHandler::CheckPreferenceChange);
}

TOPPLE_REGISTER_COMPONENT(VibrationHandler)

} // namespace game

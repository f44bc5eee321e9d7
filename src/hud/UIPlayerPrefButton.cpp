/*
 * Shows and applies a stored on/off integer. The stored value leads: a click writes the opposite
 * of isOpen and then runs the same refresh as the start, which reads the value back before
 * updating the cross, the label and the haptics or sound. Content can call both steps by name
 * through Describe.
 */
#include "src/hud/UIPlayerPrefButton.h"

#include "engine/core/Log.h"
#include "engine/services/Preferences.h"
#include "engine/ui/Button.h"
#include "src/presentation/Essentials.h"
#include "src/presentation/GameAudio.h"
#include "src/presentation/VibrationHandler.h"

namespace game {

void UIPlayerPrefButton::OnStart() {
    CheckPlayerPref();
    if (auto* button = GetComponent<engine::Button>()) {
        engine::Ref<UIPlayerPrefButton> self = this;
        button->AddListener([self] {
            if (self) self->Click();
        });
    } else {
        engine::Log::Error("UIPlayerPrefButton on \"" + sceneObject().name() + "\": the element has no Button to click");
    }
}

void UIPlayerPrefButton::CheckPlayerPref() {
    // Any nonzero stored value counts as on, and the next click then stores 0.
    isOpen = engine::Prefs().GetInt(playerPref, 1) != 0;
    if (cross) {
        // When the cross image sits on the button's own element, only the image is switched, since
        // deactivating that element would hide the button too.
        cross->SetEnabled(!isOpen);
        // A cross drawn in several pieces (a disc and its mark) hides with its children.
        if (&cross->sceneObject() != &sceneObject()) cross->sceneObject().SetActive(!isOpen);
    }
    if (settingsText) settingsText->SetText(isOpen ? textEnabled : textDisabled);
    switch (settingType) {
    case SettingType::VIBRATION:
        if (VibrationHandler::instance) VibrationHandler::instance->CheckPreferenceChange();
        break;
    case SettingType::SOUND:
        ApplySoundPreference(playerPref);
        break;
    }
}

void UIPlayerPrefButton::Click() {
    engine::Prefs().SetInt(playerPref, isOpen ? 0 : 1);
    engine::Prefs().Save();
    CheckPlayerPref();
    // Comes after CheckPlayerPref, so a vibration toggle has already passed its new setting on
    // before this haptic is requested.
    Essentials::Vibrate(HapticTypes::Selection);
}

void UIPlayerPrefButton::Describe(engine::TypeInfo<UIPlayerPrefButton>& t) {
    t.Field("playerPref", &UIPlayerPrefButton::playerPref)
     .Field("cross", &UIPlayerPrefButton::cross)
     .Field("isOpen", &UIPlayerPrefButton::isOpen)
     .Field("textEnabled", &UIPlayerPrefButton::textEnabled)
     .Field("textDisabled", &UIPlayerPrefButton::textDisabled)
     .Field("settingsText", &UIPlayerPrefButton::settingsText)
     .Field("settingType", &UIPlayerPrefButton::settingType)
     .Method("CheckPlayerPref", &UIPlayerPrefButton::CheckPlayerPref)
     .Method("Click", &UIPlayerPrefButton::Click);
}

TOPPLE_REGISTER_COMPONENT(UIPlayerPrefButton)

} // namespace game

// An on/off toggle of the settings panel, kept in stored preferences under `playerPref` (1 on, 0 off,
// absent means on). It shows its state with a cross over the button (the cross's element is hidden with
// its children while the setting is on) and a label, and makes the setting
// take effect at once: VIBRATION switches the haptics service (its key must be "VibrateOn"), SOUND mutes
// the game's sound output.
//   // content: { "type": "UIPlayerPrefButton", "playerPref": "VibrateOn", "settingType": "VIBRATION",
//   //            "cross": "@.../Cross", "settingsText": "@.../Label", "textEnabled": "ON", "textDisabled": "OFF" }
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "src/hud/SettingType.h"

#include <string>

namespace game {

class UIPlayerPrefButton : public engine::Component {
    TOPPLE_COMPONENT(UIPlayerPrefButton)
public:
    std::string playerPref;
    engine::Ref<engine::Image> cross;
    bool isOpen = true;
    std::string textEnabled;
    std::string textDisabled;
    engine::Ref<engine::TextLabel> settingsText;
    SettingType settingType = SettingType::SOUND;

    void OnStart() override;

    // Shows the stored setting and applies it.
    void CheckPlayerPref();
    // Flips and stores the setting, writes the preferences at once, then plays the Selection haptic.
    void Click();

    static void Describe(engine::TypeInfo<UIPlayerPrefButton>& t);
};

} // namespace game

// Which setting a settings toggle switches: SOUND mutes the game's sounds, VIBRATION its haptics.
//   toggle->settingType = SettingType::VIBRATION;   // its key must be "VibrateOn"
#pragma once

#include "engine/core/TypeInfo.h"

namespace game {

enum class SettingType { SOUND = 0, VIBRATION = 1 };

} // namespace game

TOPPLE_ENUM(game::SettingType, SOUND, VIBRATION)

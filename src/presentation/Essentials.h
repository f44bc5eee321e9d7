// Static shortcuts the gameplay code calls for feedback and looks: one haptic pulse of a kind, the active
// palette's entries, and a canvas message. No state of its own: haptics go to the process-wide service
// (switched by the player's "VibrateOn" setting through VibrationHandler), palette entries to
// ZoningManager::instance, messages to CanvasHandler::instance.
//   Essentials::Vibrate(HapticTypes::LightImpact);
//   renderer->material = Essentials::GetMaterial(Materials::DEADGUY);
#pragma once

#include "engine/math/Types.h"
#include "engine/render/Material.h"
#include "engine/math/Gradient.h"
#include "src/presentation/HapticTypes.h"
#include "src/presentation/PaletteEnums.h"

#include <memory>
#include <string>

namespace game {

class Essentials {
public:
    Essentials() = delete;

    // Plays the kind's pattern once; while haptics are switched off the service plays nothing, and None
    // never plays. No fallback vibration and no controller rumble.
    static void Vibrate(HapticTypes hapticType);

    // Entries of the active palette. Without a ready zoning manager: null (white, an empty gradient) and
    // one error line naming the fix.
    static std::shared_ptr<engine::Material> GetMaterial(Materials material);
    static engine::Color GetColor(Colors color);
    static engine::Gradient GetGradient(Gradients gradient);

    // A canvas message at the message point with the default timings; nothing without a canvas handler.
    static void DisplayUIMessage(const std::string& message);
};

} // namespace game

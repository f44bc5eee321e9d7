// The game's core answers the presentation services' questions (src/presentation/PresentationLinks.h).
#include "src/presentation/PresentationLinks.h"

#include "src/game/CanvasHandler.h"
#include "src/game/LevelManager.h"

namespace game {
namespace {

// Initializing this constant runs the lambda during static initialization, which is what installs
// both links; no function has to be called for it.
const bool kLinked = [] {
    PresentationLinks::currentLevel = []() -> std::optional<int> {
        // Looked up on each call, since no manager may exist at that moment.
        if (!LevelManager::Instance) return std::nullopt;
        return LevelManager::Instance->currentLevel;
    };
    PresentationLinks::displayUIMessage = [](const std::string& message) {
        if (CanvasHandler::instance) CanvasHandler::instance->DisplayUIMessage(message, 1, 1, 0.3f, 0.3f, 0.2f);
    };
    return true;
}();

} // namespace
} // namespace game

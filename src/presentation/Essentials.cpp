/*
 * Forwards gameplay requests to the haptics service, the zoning manager and the canvas link. The
 * three palette getters pass through one gate, which yields the manager only when it exists and is
 * ready, and otherwise logs the getter's name. Each getter then supplies its own fallback, so
 * callers get a value in every case, though a material may be null.
 */
#include "src/presentation/Essentials.h"

#include "engine/core/Log.h"
#include "engine/services/Haptics.h"
#include "src/presentation/HapticPatterns.h"
#include "src/presentation/PresentationLinks.h"
#include "src/presentation/ZoningManager.h"

namespace game {

void Essentials::Vibrate(HapticTypes hapticType) {
    engine::CurrentHaptics().Play(int(hapticType), HapticPatternOf(hapticType));
}

namespace {
// The zoning manager of the scene, or null with one error line.
const ZoningManager* ReadyZoning(const char* operation) {
    // Existence is tested first because isReady is read through the reference.
    if (ZoningManager::instance && ZoningManager::instance->isReady) return ZoningManager::instance.Get();
    engine::Log::Error(std::string("Essentials::") + operation +
                       ": the scene has no ready ZoningManager; add one with at least one palette");
    return nullptr;
}
} // namespace

std::shared_ptr<engine::Material> Essentials::GetMaterial(Materials material) {
    const ZoningManager* zoning = ReadyZoning("GetMaterial");
    return zoning ? zoning->GetMaterial(material) : nullptr;
}

engine::Color Essentials::GetColor(Colors color) {
    const ZoningManager* zoning = ReadyZoning("GetColor");
    return zoning ? zoning->GetColor(color) : engine::Color::White();
}

engine::Gradient Essentials::GetGradient(Gradients gradient) {
    const ZoningManager* zoning = ReadyZoning("GetGradient");
    return zoning ? zoning->GetGradient(gradient) : engine::Gradient{};
}

void Essentials::DisplayUIMessage(const std::string& message) {
    // The link is a callable that may be unset; the message is then dropped without a log line.
    if (PresentationLinks::displayUIMessage) PresentationLinks::displayUIMessage(message);
}

} // namespace game

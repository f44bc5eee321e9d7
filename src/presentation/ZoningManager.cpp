/*
 * Chooses one palette at creation and then answers lookups from it by enum value. The isReady flag
 * is raised last, after activePalette is set, and the zonable components poll it before asking for
 * entries. The enum values are used directly as list indices, so the order of each palette's lists
 * must match the enums.
 */
#include "src/presentation/ZoningManager.h"

#include "engine/core/Log.h"
#include "src/presentation/LevelNumber.h"

#include <string>

namespace game {

void ZoningManager::OnCreate() {
    if (!instance) instance = this;
    if (palettes.empty()) {
        engine::Log::Error("NO PALETTES IN ZONING MANAGER");
        // Leaves isReady unset, so the components waiting on it keep their authored look.
        return;
    }
    // Without a level number the first palette is used.
    int index = 0;
    if (std::optional<int> level = CurrentLevelNumber()) {
        // Keeps the division in PaletteIndex from dividing by zero; the empty check above does the
        // same for its remainder.
        if (levelsPerPalette <= 0) levelsPerPalette = 1;
        index = PaletteIndex(*level, levelsPerPalette, int(palettes.size()));
    }
    activePalette = palettes[size_t(index)];
    isReady = true;
}

// With 2 levels per palette and 3 palettes, levels 2 and 3 give index 1, and level 7 gives 3 % 3 =
// 0.
int ZoningManager::PaletteIndex(int level, int perPalette, int paletteCount) {
    // C++ division and remainder truncate toward zero, which is the rule for the (never negative) levels.
    return (level / perPalette) % paletteCount;
}

namespace {
void ReportMissing(const ZoningManager& manager, const char* list, int index) {
    engine::Log::Error(std::string("ZoningManager on \"") + manager.sceneObject().name() + "\": the active palette has no " +
                       list + " entry " + std::to_string(index) + "; add it to every palette of the manager");
}
} // namespace

std::shared_ptr<engine::Material> ZoningManager::GetMaterial(Materials material) const {
    const int i = int(material);
    // The null test must come first, since the size is read through the pointer.
    if (!activePalette || i < 0 || i >= int(activePalette->materials.size())) {
        ReportMissing(*this, "materials", i);
        return nullptr;
    }
    return activePalette->materials[size_t(i)];
}

engine::Color ZoningManager::GetColor(Colors color) const {
    const int i = int(color);
    if (!activePalette || i < 0 || i >= int(activePalette->colors.size())) {
        ReportMissing(*this, "colors", i);
        return engine::Color::White();
    }
    return activePalette->colors[size_t(i)];
}

engine::Gradient ZoningManager::GetGradient(Gradients gradient) const {
    const int i = int(gradient);
    if (!activePalette || i < 0 || i >= int(activePalette->gradients.size())) {
        ReportMissing(*this, "gradients", i);
        return {};
    }
    return activePalette->gradients[size_t(i)];
}

void ZoningManager::Describe(engine::TypeInfo<ZoningManager>& t) {
    t.Field("palettes", &ZoningManager::palettes)
     .Field("levelsPerPalette", &ZoningManager::levelsPerPalette)
     .Field("activePalette", &ZoningManager::activePalette)
     .Field("isReady", &ZoningManager::isReady);
}

TOPPLE_REGISTER_COMPONENT(ZoningManager)

} // namespace game

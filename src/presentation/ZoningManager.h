// Picks the palette of the current level when the scene is created: blocks of `levelsPerPalette`
// consecutive level numbers share a palette, and the palettes repeat in a cycle. The game asks for the
// palette's entries through Essentials (GetMaterial, GetColor, GetGradient). The first live manager holds
// `instance`; a later one still picks a palette for itself but does not replace it.
//   // in content: "palettes": ["Beach", "Night", "Candy"], "levelsPerPalette": 2
//   auto blue = ZoningManager::instance->GetMaterial(Materials::BLUEGUY);
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "src/presentation/Palette.h"
#include "src/presentation/PaletteEnums.h"

#include <memory>
#include <vector>

namespace game {

class ZoningManager : public engine::Component {
    TOPPLE_COMPONENT(ZoningManager)
public:
    static inline engine::StaticRef<ZoningManager> instance;
    std::vector<std::shared_ptr<Palette>> palettes;
    int levelsPerPalette = 0;  // 0 or less is stored back as 1 when the palette is chosen
    std::shared_ptr<Palette> activePalette;
    bool isReady = false;

    void OnCreate() override;

    // Entries of the active palette; a missing palette or entry gives null (a white colour, an empty
    // gradient) with one error line.
    std::shared_ptr<engine::Material> GetMaterial(Materials material) const;
    engine::Color GetColor(Colors color) const;
    engine::Gradient GetGradient(Gradients gradient) const;

    // The palette index for a level number, as the creation hook works it out.
    static int PaletteIndex(int level, int levelsPerPalette, int paletteCount);

    static void Describe(engine::TypeInfo<ZoningManager>& t);
};

} // namespace game

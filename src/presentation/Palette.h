// A palette: the materials, colours and gradients of one zone of levels, as a shared data asset made by the
// content. Entry i of each list belongs to enum value i of Materials, Colors and Gradients. The zoning
// components hand out the palette's materials themselves (shared), never copies.
//   // content/assets: {"Palette": {"Beach": {"materials": ["DeadGuy", "BlueGuy", "RedGuy"], "colors": []}}}
//   auto p = world.Assets().Find<Palette>("Beach");
//   renderer->material = p->materials[int(Materials::BLUEGUY)];
#pragma once

#include "engine/content/AssetKinds.h"
#include "engine/core/Asset.h"
#include "engine/math/Types.h"
#include "engine/render/Material.h"
#include "engine/math/Gradient.h"

#include <memory>
#include <vector>

namespace game {

class Palette : public engine::Asset {
    TOPPLE_ASSET(Palette)
public:
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<engine::Color> colors;
    std::vector<engine::Gradient> gradients;

    static void Describe(engine::AssetFields<Palette>& f);
};

} // namespace game

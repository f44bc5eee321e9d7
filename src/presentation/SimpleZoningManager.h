// The light palette variant: swaps the material of every "Ground"-tagged renderer by level, in blocks of
// `levelsPerMaterial` levels cycling through `materials`. Entry 0 stands for the ground as the scene made
// it, so its blocks leave the ground alone. Acts once, at start; the materials are shared, not copied.
//   // content: { "type": "SimpleZoningManager", "materials": ["Grass", "Sand", "Snow"], "levelsPerMaterial": 3 }
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace game {

class SimpleZoningManager : public engine::Component {
    TOPPLE_COMPONENT(SimpleZoningManager)
public:
    std::vector<std::shared_ptr<engine::Material>> materials;
    bool isZoning = true;
    int levelsPerMaterial = 3;

    void OnStart() override;

    static void Describe(engine::TypeInfo<SimpleZoningManager>& t);
};

} // namespace game

// Marks an object that splashes once when it first falls into water (an object tagged "Water" whose
// collider is a trigger volume). The splash comes from the object pool, at the water's height.
//   obj.AddComponent<WaterInteraction>()->waterSplash = splashTemplate;
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"

#include <memory>

namespace game {

class WaterInteraction : public engine::Component {
    TOPPLE_COMPONENT(WaterInteraction)
public:
    bool isInWater = false;                         // set at the first entry into water
    std::shared_ptr<engine::Template> waterSplash;  // the splash effect

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeInfo<WaterInteraction>& t);
};

// Spawns `splash` from the object pool where `object` meets the water: its x and z, the water's y, lying
// flat (turned 90 degrees about x).
void SpawnWaterSplash(const std::shared_ptr<engine::Template>& splash, const engine::SceneObject& object,
                      const engine::SceneObject& water);

} // namespace game

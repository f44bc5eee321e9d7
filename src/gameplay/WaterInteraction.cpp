/*
 * Turns contact with a trigger tagged "Water" into one splash. The isInWater flag is set before
 * the spawn and nothing here clears it, so later contacts return early.
 */
#include "src/gameplay/WaterInteraction.h"

#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/services/ObjectPool.h"

namespace game {

void WaterInteraction::Describe(engine::TypeInfo<WaterInteraction>& t) {
    t.Field("waterSplash", &WaterInteraction::waterSplash);
}

void SpawnWaterSplash(const std::shared_ptr<engine::Template>& splash, const engine::SceneObject& object,
                      const engine::SceneObject& water) {
    if (!splash) return;
    const engine::Vec3 p = object.transform().Position();
    // The object at (3, 5, -2) over water at height 0.5 gives a splash at (3, 0.5, -2): the
    // object's own height at contact is not used.
    engine::ObjectPool::Current().Spawn(splash, {p.x, water.transform().Position().y, p.z},
                                        engine::AngleAxis(90, {1, 0, 0}));
}

void WaterInteraction::OnTriggerEnter(engine::Collider& other) {
    if (isInWater || !other.sceneObject().HasTag("Water")) return;
    isInWater = true;
    SpawnWaterSplash(waterSplash, sceneObject(), other.sceneObject());
}

TOPPLE_REGISTER_COMPONENT(WaterInteraction)

} // namespace game

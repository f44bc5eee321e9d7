// A collectible that pays currency: collected once, it leaves an effect, pops for 0.2 s and is destroyed,
// sends a currency icon from its screen point to the currency counter, vibrates and adds its value to the
// level's currency. Which object collects it, and when, is up to the scene (bind Collect to it).
//   coin.AddComponent<CollectibleBehavior>()->currencyValue = 5;
//   coin->Collect();
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"

#include <memory>

namespace game {

class CollectibleBehavior : public engine::Component {
    TOPPLE_COMPONENT(CollectibleBehavior)
public:
    std::shared_ptr<engine::Template> deathParticle;  // effect created where it is collected
    bool isCollected = false;
    float rotateSpeed = 0;                            // kept for content; not read

private:
    engine::Ref<engine::SceneObject> cam;  // the scene's main camera, taken at start

public:
    int currencyValue = 0;  // currency added when collected

    static constexpr float kPopTime = 0.2f;

    void OnStart() override;
    void Collect();

    static void Describe(engine::TypeInfo<CollectibleBehavior>& t);
};

} // namespace game

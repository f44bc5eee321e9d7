// Collects the collectible on its own object when a fired guy (an object on the "Guy" layer) enters its
// trigger volume. Waiting and dead guys pass by. Put it beside a CollectibleBehavior in a level scene:
//   { "template": "Collectible", "components": [{ "type": "CollectOnGuyTouch" }] }
#pragma once

#include "engine/core/Component.h"

namespace game {

class CollectOnGuyTouch : public engine::Component {
    TOPPLE_COMPONENT(CollectOnGuyTouch)
public:
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeInfo<CollectOnGuyTouch>& t);
};

} // namespace game

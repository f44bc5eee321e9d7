// Ends a flying currency icon `deathTime` seconds after it starts, whether or not it has arrived.
//   // on the icon template: { "type": "UICollectibleBehavior", "deathTime": 1.0 }
#pragma once

#include "engine/core/Component.h"

namespace game {

class UICollectibleBehavior : public engine::Component {
    TOPPLE_COMPONENT(UICollectibleBehavior)
public:
    float deathTime = 0;

    void OnStart() override;

    static void Describe(engine::TypeInfo<UICollectibleBehavior>& t);
};

} // namespace game

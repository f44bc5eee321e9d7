// Shows the object pool in use: spawns `count` copies of the template `obj` at the origin when it starts,
// then, 2 s later, takes every live copy of that template back into the pool. The copies belong to the
// world (they die with the scene); the pool keeps the recycled ones for the next spawn.
//   auto* pooling = object.AddComponent<PoolingExample>();
//   pooling->obj = world.Assets().Find<engine::Template>("Coin");  pooling->count = 5;
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"

#include <memory>

namespace game {

class PoolingExample : public engine::Component {
    TOPPLE_COMPONENT(PoolingExample)
public:
    static constexpr float kCleanDelay = 2;  // seconds of game time

    std::shared_ptr<engine::Template> obj;  // the template to copy
    int count = 0;                          // copies spawned at start

    void OnStart() override;
    void Clean();

    static void Describe(engine::TypeInfo<PoolingExample>& t);
};

} // namespace game

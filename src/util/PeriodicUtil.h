// A scene singleton without behaviour of its own: a fixed place for periodic helpers to hang from.
// The instance created last wins; it lives with its scene.
//   if (PeriodicUtil::instance) PeriodicUtil::instance->StartRoutine(Tick());
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"

namespace game {

class PeriodicUtil : public engine::Component {
    TOPPLE_COMPONENT(PeriodicUtil)
public:
    static inline engine::StaticRef<PeriodicUtil> instance;

    void OnCreate() override { instance = this; }

    static void Describe(engine::TypeInfo<PeriodicUtil>&) {}
};

} // namespace game

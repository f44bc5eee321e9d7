// A hook for tools that build tower elements: CreateElemens() does nothing here and is there to be
// replaced by a kind that builds pieces. WallSize names the element sizes such tools work with.
//   class StackBuilder : public TowerElementCreator { void CreateElemens() override; };
#pragma once

#include "engine/core/Component.h"

namespace game {

enum class WallSize { HALF = 0, QUARTER = 1, EIGHT = 2, SIXTEEN = 3 };

class TowerElementCreator : public engine::Component {
    TOPPLE_COMPONENT(TowerElementCreator)
public:
    virtual void CreateElemens() {}

    static void Describe(engine::TypeInfo<TowerElementCreator>& t) {
        t.Method("CreateElemens", &TowerElementCreator::CreateElemens);
    }
};

} // namespace game

TOPPLE_ENUM(game::WallSize, HALF, QUARTER, EIGHT, SIXTEEN)

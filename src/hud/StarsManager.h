// Fills a row of stars one after another, 0.2 s apart: each pops to 1.5 times its size and back, and
// shows the filled picture when its pop ends. Stars are never emptied again. For a rating on a panel,
// bound to an animation event or control.
//   stars->FillStars(3);   // pops start at 0, 0.2 and 0.4 s
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

#include <string>
#include <vector>

namespace game {

class StarsManager : public engine::Component {
    TOPPLE_COMPONENT(StarsManager)
public:
    static constexpr float kPopSeconds = 0.2f;
    static constexpr float kPopScale = 1.5f;

    std::string filledStar;  // sprite name
    std::vector<engine::Ref<engine::Image>> starImages;

    // A count above the number of stars fills them all, with one error line.
    void FillStars(int count);

    static void Describe(engine::TypeInfo<StarsManager>& t);
};

} // namespace game

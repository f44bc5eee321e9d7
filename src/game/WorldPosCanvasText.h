// A canvas service of the level scene that pops a short text up on the canvas beside the screen point of a
// world position (projected with the main camera). Each text is a copy of a template under this object; it
// grows from a tenth of its scale, starts shrinking after 0.2 s and destroys itself.
//   WorldPosCanvasText::instance->CreateText(coin.Position(), "+1");
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/math/Types.h"

#include <memory>
#include <string>

namespace game {

class WorldPosCanvasText : public engine::Component {
    TOPPLE_COMPONENT(WorldPosCanvasText)
public:
    static constexpr float kOffsetRight = 50;  // canvas units right of the projected point

    std::shared_ptr<engine::Template> textTemplate;  // a text label, copied for each message
    static inline engine::StaticRef<WorldPosCanvasText> instance;

    // Shows `text`; an empty text shows "+1", the count this service was made for.
    void CreateText(engine::Vec3 worldPos, const std::string& text);

    void OnCreate() override { instance = this; }

    static void Describe(engine::TypeInfo<WorldPosCanvasText>& t);
};

} // namespace game

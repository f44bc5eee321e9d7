// A canvas service of the level scene that pops a text up at a fixed point of the canvas: the praise shown
// when the level flow reaches a new platform. Each text is a copy of a template under this object; it grows
// from a tenth of its scale, stays about a second and shrinks away, destroying itself.
//   CanvasMessageText::instance->CreateText("Great!");
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"

#include <memory>
#include <string>

namespace game {

class CanvasMessageText : public engine::Component {
    TOPPLE_COMPONENT(CanvasMessageText)
public:
    std::shared_ptr<engine::Template> textTemplate;   // a text label, copied for each message
    engine::Ref<engine::SceneObject> messagePoint;    // where the messages appear
    static inline engine::StaticRef<CanvasMessageText> instance;

    void CreateText(const std::string& text);

    void OnCreate() override { instance = this; }

    static void Describe(engine::TypeInfo<CanvasMessageText>& t);
};

} // namespace game

// Shows the frame rate of the last frame (whole frames per second of real time) in the text label on
// the same element; for the debug panel.
//   // content: a TextLabel with { "type": "UIShowFPS" } beside it
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/TextLabel.h"

namespace game {

class UIShowFPS : public engine::Component {
    TOPPLE_COMPONENT(UIShowFPS)
public:
    void OnStart() override;
    void OnFrame() override;

    static void Describe(engine::TypeInfo<UIShowFPS>&) {}

private:
    engine::Ref<engine::TextLabel> fpsText;
};

} // namespace game

// One floating message on the canvas, on the template CanvasHandler copies: placed at an anchored position,
// it grows to its size, drifts to its target, shrinks and destroys its own object. Nobody else keeps it.
//   auto* m = copy->GetComponent<MessageUI>();
//   m->SetMessage({0, 100, 0}, "TAP", {0, 120, 0}, 1, 1, 0.3f, 0.3f, 0.2f);
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/ui/TextLabel.h"

#include <string>

namespace game {

class MessageUI : public engine::Component {
    TOPPLE_COMPONENT(MessageUI)
public:
    engine::Ref<engine::TextLabel> messageText;

    // Positions are anchored positions in canvas units (z ignored); `size` is the final scale; times in seconds.
    // The shrink starts `life` - `scaleInTime` seconds from now (at once when that is not positive).
    void SetMessage(engine::Vec3 position, const std::string& message, engine::Vec3 moveTo, float size, float life,
                    float moveTime, float scaleInTime, float scaleOutTime);

    static void Describe(engine::TypeInfo<MessageUI>& t);
};

} // namespace game

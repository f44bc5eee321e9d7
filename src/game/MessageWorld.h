// One floating message standing in the 3D world, on the template CanvasHandler copies: it grows, drifts by
// an offset, shrinks and destroys its own object, turned to the main camera on every frame. Its creator
// places it; nobody keeps it afterwards.
//   auto* m = copy->GetComponent<MessageWorld>();
//   m->SetMessage("+3", {0, 3, 0}, 3, 0.7f, 0.6f, 0.2f, 0.1f);
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/ui/TextLabel.h"

#include <string>

namespace game {

class MessageWorld : public engine::Component {
    TOPPLE_COMPONENT(MessageWorld)
public:
    engine::Ref<engine::TextLabel> messageText;

    // `moveTo` is an offset from the position at the call, in world units.
    void SetMessage(const std::string& message, engine::Vec3 moveTo, float size, float life, float moveTime,
                    float scaleInTime, float scaleOutTime);

    void OnFrame() override;

    // Turns `t` to look at the main camera's position with world up; no camera, no turn.
    static void FaceMainCamera(engine::Transform& t);

    static void Describe(engine::TypeInfo<MessageWorld>& t);
};

} // namespace game

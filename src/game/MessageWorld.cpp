/*
 * Starts the scale and move tweens of a message in the world in one call, then turns it toward the
 * camera on each frame while they run.
 */
#include "src/game/MessageWorld.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "src/game/MessageAnimation.h"

namespace game {

void MessageWorld::Describe(engine::TypeInfo<MessageWorld>& t) { t.Field("messageText", &MessageWorld::messageText); }

void MessageWorld::SetMessage(const std::string& message, engine::Vec3 moveTo, float size, float life, float moveTime,
                              float scaleInTime, float scaleOutTime) {
    if (messageText) messageText->SetText(message);
    // With life 0.7, scaleInTime 0.2 and scaleOutTime 0.1 the shrink runs from 0.5 s to 0.6 s, so
    // a moveTime of 0.6 ends together with it.
    PopInAndOut(sceneObject(), {.from = engine::Vec3(0), .to = engine::Vec3(size), .growTime = scaleInTime,
                               .shrinkDelay = life - scaleInTime, .shrinkTime = scaleOutTime});
    // The end point is worked out here from the current position, so the object must be placed
    // before this call.
    engine::Tween::Move(sceneObject(), transform().Position() + moveTo, moveTime, {.ease = engine::Ease::InSine});
}

void MessageWorld::OnFrame() { FaceMainCamera(transform()); }

void MessageWorld::FaceMainCamera(engine::Transform& t) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    t.LookAt(camera->transform().Position(), {0, 1, 0});
}

TOPPLE_REGISTER_COMPONENT(MessageWorld)

} // namespace game

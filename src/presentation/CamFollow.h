// The follow camera: keeps the camera at an offset from a target with critically damped smoothing,
// optionally holding its x and looking at the target, and turns the whole view (offset and rotation) by the
// rotation between two forward directions over one second of physics steps. Sits on the camera's object;
// `target` is a scene reference, so a destroyed target simply stops the follow.
//   CamFollow::Instance->SetNewTarget(platform);
//   CamFollow::Instance->TurnCamera({0, 0, 1}, {1, 0, 0});   // swing the view 90 degrees over a second
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/math/Types.h"

namespace game {

class CamFollow : public engine::Component {
    TOPPLE_COMPONENT(CamFollow)
public:
    static constexpr float kTurnSeconds = 1;

    engine::Ref<engine::SceneObject> target;
    engine::Vec3 lookOffset{0, 0, 0};
    engine::Vec3 offsetManuel{0, 0, 0};       // when not zero, replaces the offset measured at start
    float additionalY = 0;                    // cleared every follow step; kept for scenes that set it
    engine::Vec3 additionalVector{0, 0, 0};
    bool additionalIsForward = false;         // at start, additionalVector = the camera's backward direction
    engine::Ref<engine::SceneObject> stickObject;
    float smoothTime = 0;
    bool isScaling = false;
    float maxScale = 0;
    bool lookAtTarget = false;
    bool lockX = false;
    float addtionalYCo = 1;
    static inline engine::StaticRef<CamFollow> Instance;
    bool isFollowing = true;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    void SetNewTarget(engine::SceneObject* newTarget);
    // Turns the view by the rotation carrying oldForward onto newForward; nothing while not following.
    void TurnCamera(engine::Vec3 oldForward, engine::Vec3 newForward);
    // The scenes' stack-count hook; the extra offset it once fed never moves the camera.
    void SetStackCount() {}

    engine::Vec3 Offset() const { return offset; }
    engine::Vec3 InitialPosition() const { return initialPosition; }

    static void Describe(engine::TypeInfo<CamFollow>& t);

private:
    engine::Routine Turn(engine::Quat turn);

    engine::Vec3 offset{0, 0, 0};
    engine::Vec3 vel{0, 0, 0};
    engine::Vec3 initialPosition{0, 0, 0};
};

} // namespace game

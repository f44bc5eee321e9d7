// The last blow of a level, made to be felt: when the last tower of a level is down, time slides into slow
// motion for a moment (through the scene's time-scale manager), the camera shakes, a big stain spreads where
// the tower stood, the splat effects burst there, and a deep smash sounds with a heavy haptic. One per level
// scene (in the services), reached through `instance`; the level flow plays it as it schedules the win.
//   if (FinalBlow::instance) FinalBlow::instance->Play(tower.Position());
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/math/Types.h"

#include <memory>

namespace game {

class FinalBlow : public engine::Component {
    TOPPLE_COMPONENT(FinalBlow)
public:
    static inline engine::StaticRef<FinalBlow> instance;

    std::shared_ptr<engine::Template> bigSplat;  // the stain, spawned through the object pool
    float slowSeconds = 0.8f;   // real seconds of slow motion
    float shake = 0.4f;         // metres the camera jolts at first
    float shakeSeconds = 0.6f;  // real seconds

    void OnCreate() override;
    // A scene unloaded during the slow motion (a debug jump, a quick retry) would otherwise leave the
    // global time scale slowed for the next one.
    void OnRemove() override;
    void Play(engine::Vec3 at);
    void EndSlowMotion();

    static void Describe(engine::TypeInfo<FinalBlow>& t);

private:
    bool slowed_ = false;      // this blow slowed time and has not given it back yet
    float normalScale_ = 1;
};

} // namespace game

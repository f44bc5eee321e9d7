// Picks a character's flipbook by how far it moved in the last physics step: the moving animation from the
// first step over the threshold, the standing one after `slowDownCounter0` still steps in a row. Once fired
// (FireMode) the flip rate is 120 while moving and falls back to 30 at every still step.
// Works with the FlipbookStateManager on the same object.
//   guy.AddComponent<AnimationChecker>()->movementTreshold = 0.05f;
//   checker->FireMode();   // GuyBehavior::Fire
#pragma once

#include "engine/core/Component.h"

namespace game {

class FlipbookStateManager;

class AnimationChecker : public engine::Component {
    TOPPLE_COMPONENT(AnimationChecker)
private:
    engine::Vec3 oldPosition{0};  // position at the previous physics step

public:
    float movementTreshold = 0.05f;  // distance per step above which the character counts as moving

private:
    float squaredThreshold = 0;
    engine::Ref<FlipbookStateManager> stateManager;

public:
    int slowDownCounter0 = 7;  // still steps before the standing animation shows

private:
    int slowDownCounter = 5;  // still steps left
    bool onFire = false;      // fired; never cleared

public:
    static constexpr int kFireRate = 120;
    static constexpr int kNormalRate = 30;

    void OnStart() override;
    void OnPhysicsStep() override { CheckPosition(); }
    void FetchAhead(int stage) const override;

    void FireMode();

    bool OnFire() const { return onFire; }

    static void Describe(engine::TypeInfo<AnimationChecker>& t);

private:
    void ResetFiremode();
    void CheckPosition();
};

} // namespace game

/*
 * Compares the position at each physics step with that of the step before and turns the result
 * into an animation state on the state manager, 1 for moving and 0 for still. A countdown keeps
 * short pauses from showing the still state. The start hook has to run first, as it sets the first
 * position to compare with, the squared threshold and the manager.
 */
#include "src/gameplay/AnimationChecker.h"

#include "engine/core/SceneObject.h"
#include "src/gameplay/FlipbookStateManager.h"

namespace game {

void AnimationChecker::Describe(engine::TypeInfo<AnimationChecker>& t) {
    t.Field("movementTreshold", &AnimationChecker::movementTreshold)
        .Field("slowDownCounter0", &AnimationChecker::slowDownCounter0)
        .Method("FireMode", &AnimationChecker::FireMode)
        .Method("ResetFiremode", &AnimationChecker::ResetFiremode);
}

void AnimationChecker::OnStart() {
    oldPosition = transform().Position();
    squaredThreshold = movementTreshold * movementTreshold;
    stateManager = GetComponent<FlipbookStateManager>();
    slowDownCounter = slowDownCounter0;
}

void AnimationChecker::FetchAhead(int stage) const {
    // Every step asks the state manager for an animation (mostly the one it shows): its handle, then its state.
    if (stage == 3) stateManager.FetchAnchor();
    else if (stage == 2) stateManager.FetchTarget<sizeof(FlipbookStateManager)>();
}

void AnimationChecker::CheckPosition() {
    const engine::Vec3 position = transform().Position();
    const engine::Vec3 moved = position - oldPosition;
    // Compared as squares to avoid a root: a threshold of 0.05 becomes 0.0025, so a step of 0.06
    // gives 0.0036 and counts as moving.
    const float q = moved.x * moved.x + moved.y * moved.y + moved.z * moved.z;
    oldPosition = position;
    if (q > squaredThreshold) {
        if (stateManager) stateManager->SetAnimationState(1);
        slowDownCounter = slowDownCounter0;
        return;
    }
    // From 7, the seventh still step in a row reaches 0 and asks for state 0; any moving step in
    // between refills the count.
    if (--slowDownCounter <= 0) {
        if (stateManager) stateManager->SetAnimationState(0);
        slowDownCounter = slowDownCounter0;
    }
    // Moving steps have returned above, so the rate set by FireMode lasts until the first still
    // step.
    if (onFire) ResetFiremode();
}

void AnimationChecker::FireMode() {
    onFire = true;
    if (stateManager) stateManager->SetAnimationRates(kFireRate);
}

void AnimationChecker::ResetFiremode() {
    if (stateManager) stateManager->SetAnimationRates(kNormalRate);
}

TOPPLE_REGISTER_COMPONENT(AnimationChecker)

} // namespace game

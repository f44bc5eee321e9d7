/*
 * Shows one animation object at a time by deactivating the old one and activating the new. The
 * stop, play and rate calls go through ForEachAnimation to every listed object, so a hidden
 * animation already has its settings when it is shown.
 */
#include "src/gameplay/FlipbookStateManager.h"

#include "engine/core/SceneObject.h"
#include "src/gameplay/FlipbookAnimation.h"

namespace game {

void FlipbookStateManager::Describe(engine::TypeInfo<FlipbookStateManager>& t) {
    t.Field("activeAnimation", &FlipbookStateManager::activeAnimation)
        .Field("flipbookAnimations", &FlipbookStateManager::flipbookAnimations)
        .Method("SetAnimationState", &FlipbookStateManager::SetAnimationState)
        .Method("StopAnimation", &FlipbookStateManager::StopAnimation)
        .Method("PlayAnimation", &FlipbookStateManager::PlayAnimation)
        .Method("SetAnimationRates", &FlipbookStateManager::SetAnimationRates);
}

void FlipbookStateManager::SetAnimationState(int index) {
    // Repeating the current index changes nothing, so callers may ask each frame without
    // restarting the animation. The object at the initial index is therefore not activated here.
    if (index < 0 || index >= int(flipbookAnimations.size()) || index == activeAnimation) return;
    if (activeAnimation >= 0 && activeAnimation < int(flipbookAnimations.size()) &&
        flipbookAnimations[size_t(activeAnimation)])
        flipbookAnimations[size_t(activeAnimation)]->SetActive(false);
    activeAnimation = index;
    // Its enable hook restarts the animation from its first frame.
    if (flipbookAnimations[size_t(index)]) flipbookAnimations[size_t(index)]->SetActive(true);
}

template <class F>
void FlipbookStateManager::ForEachAnimation(F&& f) {
    for (auto& object : flipbookAnimations)
        if (object)
            if (auto* animation = object->GetComponent<FlipbookAnimation>()) f(*animation);
}

void FlipbookStateManager::StopAnimation() {
    ForEachAnimation([](FlipbookAnimation& a) { a.playing = false; });
}

// This only sets the flag: an animation that has already come to rest moves again once
// StartAnimation runs, as when its object is reactivated with beginOnStart.
void FlipbookStateManager::PlayAnimation() {
    ForEachAnimation([](FlipbookAnimation& a) { a.playing = true; });
}

void FlipbookStateManager::SetAnimationRates(int rate) {
    ForEachAnimation([rate](FlipbookAnimation& a) { a.fps = float(rate); });
}

TOPPLE_REGISTER_COMPONENT(FlipbookStateManager)

} // namespace game

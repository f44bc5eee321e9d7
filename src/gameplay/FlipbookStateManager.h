// Holds a character's flipbook animation objects (index 0 standing, 1 moving) and shows one at a time;
// showing an object again restarts its animation at frame 0. It can stop the animations, let them play and
// set their rate, hidden ones included. The animation objects belong to the character.
//   manager->SetAnimationState(1);       // show the moving animation
//   manager->SetAnimationRates(120);     // fired guys flip faster
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace game {

class FlipbookAnimation;

class FlipbookStateManager : public engine::Component {
    TOPPLE_COMPONENT(FlipbookStateManager)
public:
    int activeAnimation = 0;                                     // index of the object shown
    std::vector<engine::Ref<engine::SceneObject>> flipbookAnimations;  // each carries a FlipbookAnimation

    void SetAnimationState(int index);
    void StopAnimation();
    void PlayAnimation();
    void SetAnimationRates(int rate);

    static void Describe(engine::TypeInfo<FlipbookStateManager>& t);

private:
    template <class F> void ForEachAnimation(F&& f);
};

} // namespace game

// One flipbook animation of a character: a set of mesh renderers, one per frame, of which exactly one is
// enabled at a time; a routine shows the next one every 1 / fps seconds of game time, in a loop. Each
// activation of its object restarts it at frame 0 (with `beginOnStart`); hiding the object ends it.
// The renderers are the character's; the animation only switches them on and off.
//   anim->mr = {frame0, frame1, frame2, frame3};  anim->fps = 30;
//   anim->StartAnimation();          // from frame 0
//   anim->playing = false;           // one more frame, then it stays
#pragma once

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

#include <vector>

namespace game {

class FlipbookAnimation : public engine::Component {
    TOPPLE_COMPONENT(FlipbookAnimation)
public:
    std::vector<engine::Ref<engine::MeshRenderer>> mr;  // the frames, in playing order

private:
    int c = 0;  // the frame shown

public:
    float fps = 30;
    bool playing = true;       // the routine keeps going while true
    bool beginOnStart = true;  // start whenever the object becomes active

    void OnEnable() override;
    void StartAnimation();

    int Frame() const { return c; }

    static void Describe(engine::TypeInfo<FlipbookAnimation>& t);

private:
    engine::Routine Flip();
    void Show(int frame, bool shown);

    engine::RoutineId flipRoutine = 0;
};

} // namespace game

// One flipbook animation of a character: a set of mesh renderers, one per frame, of which exactly one is
// enabled at a time; it shows the next one every 1 / fps seconds of game time, in a loop, checked once a
// frame (its frame hook, not a routine: a crowd's thousands of flipbooks restart whenever their guys stop or
// go, and a routine would take a coroutine from the heap each time). Each activation of its object restarts
// it at frame 0 (with `beginOnStart`); hiding the object, or disabling the component, ends it.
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
    void OnDisable() override;
    void OnFrame() override;
    void FetchAhead(int stage) const override;
    void StartAnimation();

    int Frame() const { return c; }

    static void Describe(engine::TypeInfo<FlipbookAnimation>& t);

private:
    void Show(int frame, bool shown);
    bool FlipDue() const;
    void WaitForNextFrame();

    bool flipping = false;        // waiting to show the next frame
    double nextFlip = 0;          // game time it shows
    uint64_t waitBegan = 0;       // frame count when the wait began: the next frame comes in a later one
};

} // namespace game

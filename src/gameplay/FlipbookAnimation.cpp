#include "src/gameplay/FlipbookAnimation.h"

#include "engine/render/MeshRenderer.h"

namespace game {

void FlipbookAnimation::Describe(engine::TypeInfo<FlipbookAnimation>& t) {
    t.Field("mr", &FlipbookAnimation::mr)
        .Field("fps", &FlipbookAnimation::fps)
        .Field("playing", &FlipbookAnimation::playing)
        .Field("beginOnStart", &FlipbookAnimation::beginOnStart)
        .Method("StartAnimation", &FlipbookAnimation::StartAnimation);
}

void FlipbookAnimation::OnEnable() {
    if (beginOnStart) StartAnimation();
}

void FlipbookAnimation::Show(int frame, bool shown) {
    if (frame >= 0 && frame < int(mr.size()) && mr[size_t(frame)]) mr[size_t(frame)]->SetEnabled(shown);
}

void FlipbookAnimation::StartAnimation() {
    if (flipRoutine) StopRoutine(flipRoutine);  // at most one flip routine per animation
    flipRoutine = 0;
    if (mr.empty()) return;
    Show(c, false);
    c = 0;
    Show(0, true);
    flipRoutine = StartRoutine(Flip());
}

engine::Routine FlipbookAnimation::Flip() {
    while (playing) {
        // fps is read at every wait, so a new rate applies from the next frame on.
        co_await engine::WaitSeconds(1.0f / fps);
        if (mr.empty()) break;
        Show(c, false);
        c = (c + 1) % int(mr.size());
        Show(c, true);
    }
}

TOPPLE_REGISTER_COMPONENT(FlipbookAnimation)

} // namespace game

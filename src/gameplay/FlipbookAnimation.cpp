#include "src/gameplay/FlipbookAnimation.h"

#include "engine/core/Time.h"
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

void FlipbookAnimation::OnDisable() { flipping = false; }

void FlipbookAnimation::StartAnimation() {
    flipping = false;
    if (mr.empty()) return;
    Show(c, false);
    c = 0;
    Show(0, true);
    WaitForNextFrame();
}

void FlipbookAnimation::WaitForNextFrame() {
    // `playing` is read before every wait and fps when it begins, so a new rate applies from the next frame on.
    flipping = playing && IsEnabledInTree();
    if (!flipping) return;
    nextFlip = engine::Time::GameTimeD() + double(1.0f / fps);
    waitBegan = engine::Time::FrameCount();
}

bool FlipbookAnimation::FlipDue() const {
    return flipping && engine::Time::FrameCount() > waitBegan && !(engine::Time::GameTimeD() + 1e-9 < nextFlip);
}

void FlipbookAnimation::FetchAhead(int stage) const {
    // A flip hides the frame shown and shows the next: their handles, renderers and objects, a link a stage, for
    // the flipbooks that flip in this frame.
    const int n = int(mr.size());
    if (c < 0 || c >= n || !FlipDue()) return;
    const engine::Ref<engine::MeshRenderer>* shown = &mr[size_t(c)];
    for (const engine::Ref<engine::MeshRenderer>* frame : {shown, &mr[size_t((c + 1) % n)]}) {
        switch (stage) {
        case 3: engine::FetchLines<sizeof(*frame)>(frame); break;
        case 2: frame->FetchAnchor(); break;
        case 1: frame->FetchTarget<sizeof(engine::MeshRenderer)>(); break;
        default:
            if (const engine::MeshRenderer* renderer = frame->Get()) {
                engine::FetchLines<48>(&renderer->sceneObject());
                if (frame == shown) renderer->FetchDisableAhead();
            }
            break;
        }
    }
}

void FlipbookAnimation::OnFrame() {
    if (!FlipDue()) return;
    if (mr.empty()) {
        flipping = false;
        return;
    }
    Show(c, false);
    c = (c + 1) % int(mr.size());
    Show(c, true);
    WaitForNextFrame();
}

TOPPLE_REGISTER_COMPONENT(FlipbookAnimation)

} // namespace game

/*
 * Polls the crowd size each frame and touches the label only when it differs from the last one
 * shown. That last size also tells growth from loss, and only growth starts a pop.
 */
#include "src/hud/UICrowdCounter.h"

#include "engine/tween/Tween.h"
#include "src/gameplay/LevelFlow.h"

#include <string>

namespace game {

namespace {
constexpr float kPopSeconds = 0.12f;
}

int UICrowdCounter::CrowdSize() {
    const LevelFlow* flow = LevelFlow::singleton.Get();
    // Adding both groups keeps the number steady when a guy goes from waiting to flying.
    return flow ? flow->ActiveGuyCount() + flow->FiredGuyCount() : 0;
}

void UICrowdCounter::OnFrame() {
    const int size = CrowdSize();
    if (size == shown_) return;
    // shown_ starts at -1, so the first reading fills the label without a pop. Going from 10 to 15
    // then pops, and from 15 to 12 only changes the text.
    const bool grew = shown_ >= 0 && size > shown_;
    shown_ = size;
    if (countText) countText->SetText(std::to_string(size));
    // One pop at a time: a pop started mid-pop would grow from the grown size and never come back.
    if (grew && pop && !engine::Tween::IsRunning(popTween_)) {
        // The id is kept so that later frames can tell whether this pop is still running.
        popTween_ = engine::Tween::Scale(*pop, pop->transform().LocalScale() * popScale, kPopSeconds,
                                         {.loop = engine::LoopType::PingPong, .loops = 1})
                        .Id();
    }
}

void UICrowdCounter::Describe(engine::TypeInfo<UICrowdCounter>& t) {
    t.Field("countText", &UICrowdCounter::countText)
     .Field("pop", &UICrowdCounter::pop)
     .Field("popScale", &UICrowdCounter::popScale);
}

TOPPLE_REGISTER_COMPONENT(UICrowdCounter)

} // namespace game

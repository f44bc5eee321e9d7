// Tweens of canvas elements: a RectTransform's anchored position and a CanvasGroup's alpha, built on the
// setter tweens of Tween.h. Each tween belongs to its component: it ends silently when the component or its
// object is destroyed, and Tween::CancelAll(object) cancels it. Start values are read when the tween begins.
//   UiTween::MoveAnchored(*rect, {0, -200}, 0.4f, {.ease = Ease::OutBack});
//   UiTween::Alpha(*group, 0, 1, {.ease = Ease::InSine, .delay = 1}).OnComplete([&] { panel.SetActive(false); });
//   UiTween::MoveAnchored(*rect, {0, 0}, 0.3f).SetFrom(Vec3(0, -1200, 0));   // z is ignored
#pragma once

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

struct UiTween {
    static Tween MoveAnchored(RectTransform& rect, Vec2 to, float time, TweenOptions options = {}) {
        RectTransform* r = &rect;  // safe: the tween never outlives its owner, the component itself
        return Tween::ValueVec3(
            r, [r] { return Vec3(r->AnchoredPosition(), 0); }, [r](Vec3 v) { r->SetAnchoredPosition(Vec2(v)); },
            Vec3(to, 0), time, std::move(options));
    }

    static Tween Alpha(CanvasGroup& group, float to, float time, TweenOptions options = {}) {
        CanvasGroup* g = &group;
        return Tween::Value(g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, time, std::move(options));
    }
};

} // namespace engine

/*
 * Builds a centred row of pieces under its own element, then shows progress by swapping their
 * sprites. OnStart must set barCount before InitiateBar, which creates the pieces, gathers their
 * images in bars and draws the initial fillRate. Later progress enters through IncreaseByOne,
 * which changes fillRate and passes it to UpdateBar.
 */
#include "src/hud/UIStageProgressBar.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "src/gameplay/LevelFlow.h"

#include <algorithm>
#include <cmath>

namespace game {

void UIStageProgressBar::OnCreate() { instance = this; }

void UIStageProgressBar::OnStart() {
    if (!LevelFlow::singleton) {
        engine::Log::Error("UIStageProgressBar: the scene has no LevelFlow to count platforms from; the bar stays empty");
        barCount = 0;
    } else {
        // An empty platform list gives -1, for which no piece is built or drawn.
        barCount = int(LevelFlow::singleton->platforms.size()) - 1;
    }
    InitiateBar();
}

void UIStageProgressBar::InitiateBar() {
    // Centred row: the half-width counts whole gaps to the middle piece, or to the middle gap when even.
    const float half = horizontalSpace * (float((barCount - 1) / 2) + (barCount % 2 == 0 ? 0.5f : 0.0f));
    // With 4 pieces spaced 10 apart, half is 10 * 1.5 = 15 and the centres are -15, -5, 5 and 15;
    // with 5 pieces half is 20 and the third sits at 0.
    for (int i = 0; i < barCount; ++i) {
        if (!barObject || !barObject->Root()) {
            engine::Log::Error("UIStageProgressBar on \"" + sceneObject().name() + "\": barObject has no template");
            break;
        }
        engine::SceneObject* piece = world()->Instantiate(barObject->Root(), &sceneObject());
        if (!piece) break;
        if (auto* rect = piece->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({horizontalSpace * float(i) - half, 0});
        piece->transform().SetLocalScale({1, 1, 1});
        bars.push_back(piece->GetComponent<engine::Image>());
    }
    UpdateBar(fillRate);
}

int UIStageProgressBar::FilledPieces(float fill, int count) {
    // Half of 5 pieces is 2.5 and shows 2; a full share gives 5.001 and still shows 5.
    return int(std::floor(std::clamp(fill, 0.0f, 1.0f) * float(count) + 1e-3f));
}

void UIStageProgressBar::UpdateBar(float fill) {
    // If building stopped early, bars is shorter than barCount, and the share is then spread over
    // the pieces that exist.
    const int shown = std::min(barCount, int(bars.size()));
    const int filled = std::min(FilledPieces(fill, int(bars.size())), shown);
    for (int i = 0; i < shown; ++i)
        if (engine::Image* piece = bars[size_t(i)].Get()) piece->SetSprite(i < filled ? barPieceFilled : barPieceEmpty);
}

void UIStageProgressBar::IncreaseByOne() {
    if (barCount <= 0) return;  // a one-platform level has no pieces to fill
    fillRate += 1.0f / float(barCount);
    UpdateBar(fillRate);
}

void UIStageProgressBar::Describe(engine::TypeInfo<UIStageProgressBar>& t) {
    t.Field("barCount", &UIStageProgressBar::barCount)
     .Field("barPieceEmpty", &UIStageProgressBar::barPieceEmpty)
     .Field("barPieceFilled", &UIStageProgressBar::barPieceFilled)
     .Field("horizontalSpace", &UIStageProgressBar::horizontalSpace)
     .Field("barObject", &UIStageProgressBar::barObject)
     .Field("fillRate", &UIStageProgressBar::fillRate)
     .Field("bars", &UIStageProgressBar::bars)
     .Method("IncreaseByOne", &UIStageProgressBar::IncreaseByOne);
}

TOPPLE_REGISTER_COMPONENT(UIStageProgressBar)

} // namespace game

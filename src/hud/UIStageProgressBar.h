// The stage bar: one canvas piece per step from one platform to the next, drawn empty or filled, the
// filled ones growing from the left each time the level flow moves on. Built once at start from the level
// flow's platform list; from then on only the pieces' pictures change. One per level scene.
//   UIStageProgressBar::instance->IncreaseByOne();   // the level flow reached the next platform
//   UIStageProgressBar::instance->UpdateBar(0.5f);   // half the pieces filled
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class UIStageProgressBar : public engine::Component {
    TOPPLE_COMPONENT(UIStageProgressBar)
public:
    int barCount = 0;                         // replaced at start by the number of platforms - 1
    std::string barPieceEmpty;                // sprite names
    std::string barPieceFilled;
    float horizontalSpace = 0;                // canvas units between neighbouring centres
    std::shared_ptr<engine::Template> barObject;  // one piece: a rectangle with an image
    float fillRate = 0;                       // the filled share; its scene value is shown at start
    std::vector<engine::Ref<engine::Image>> bars;
    static inline engine::StaticRef<UIStageProgressBar> instance;

    void OnCreate() override;
    void OnStart() override;

    // Shows `fill` (clamped to 0..1) as whole filled pieces; fillRate is left as it is.
    void UpdateBar(float fill);
    // Adds one piece's share to fillRate (not clamped) and shows it.
    void IncreaseByOne();

    // Whole pieces shown for a share of `count` pieces. Repeated single-precision steps of 1/count fall a
    // hair short of whole pieces (twelve steps of 1/12 sum to 0.99999988), so a thousandth of a piece of
    // slack keeps the last move from leaving the last piece empty.
    static int FilledPieces(float fill, int count);

    static void Describe(engine::TypeInfo<UIStageProgressBar>& t);

private:
    void InitiateBar();
};

} // namespace game

/*
 * Writes the currency labels and launches the flying icons. The instance set at creation is how
 * other code reaches it. An icon is copied from the template, given its two end points, set moving
 * and then put under the container; after that this class no longer tracks it.
 */
#include "src/hud/UICollectiblesHandler.h"

#include "engine/core/Log.h"
#include "engine/math/Saturating.h"
#include "engine/core/World.h"
#include "src/hud/UIMoveFromTo.h"

#include <string>

namespace game {

void UICollectiblesHandler::OnCreate() { instance = this; }

void UICollectiblesHandler::UpdateCurrency(int amountTotal, int amountCurrent) {
    // A stored 100 with 5 from this level shows "105" here and "5" in the other label. A sum
    // beyond the int range stays at the limit and does not wrap.
    if (currencyText) currencyText->SetText(std::to_string(engine::SaturatingAdd(amountTotal, amountCurrent)));
    if (currencyFinalText) currencyFinalText->SetText(std::to_string(amountCurrent));
}

void UICollectiblesHandler::CreateUICollectible(engine::Vec3 startPoint) {
    if (!UICollectible || !UICollectible->Root() || !UICollectibleContainer || !collectibleDestinationPoint) {
        engine::Log::Error("UICollectiblesHandler on \"" + sceneObject().name() +
                           "\": set UICollectible, UICollectibleContainer and collectibleDestinationPoint to fly icons");
        return;
    }
    engine::SceneObject* icon = world()->Instantiate(UICollectible->Root(), engine::Vec3(0), engine::kIdentity);
    if (!icon) return;
    // An icon without a UIMoveFromTo is still placed in the container, but does not fly.
    if (auto* move = icon->GetComponent<UIMoveFromTo>()) {
        // The two ends differ in units: from is in screen pixels, which MoveTransform divides by
        // the canvas scale, while to is used as it is. At scale 2, a start x of 400 becomes 200.
        // Both must be set before the call, which reads them at once.
        move->from = startPoint;
        move->to = collectibleDestinationPoint->transform().Position();
        move->MoveTransform();
    }
    // Parenting comes last; MoveTransform has already fixed the start of the flight, so the change
    // of parent does not alter it.
    icon->SetParent(UICollectibleContainer.Get(), false);
}

void UICollectiblesHandler::Describe(engine::TypeInfo<UICollectiblesHandler>& t) {
    t.Field("currencyText", &UICollectiblesHandler::currencyText)
     .Field("currencyFinalText", &UICollectiblesHandler::currencyFinalText)
     .Field("UICollectibleContainer", &UICollectiblesHandler::UICollectibleContainer)
     .Field("UICollectible", &UICollectiblesHandler::UICollectible)
     .Field("collectibleDestinationPoint", &UICollectiblesHandler::collectibleDestinationPoint);
}

TOPPLE_REGISTER_COMPONENT(UICollectiblesHandler)

} // namespace game

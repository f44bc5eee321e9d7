// The currency HUD: keeps the two currency labels up to date and sends a coin icon flying from where a
// collectible was picked up to the currency counter. One per level scene. The flying icons are copies of a
// template that carry a UIMoveFromTo (the flight) and a UICollectibleBehavior (their end).
//   UICollectiblesHandler::instance->UpdateCurrency(stored, collectedHere);
//   UICollectiblesHandler::instance->CreateUICollectible(camera.WorldToScreen(coin.Position()));
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/math/Types.h"
#include "engine/ui/TextLabel.h"

#include <memory>

namespace game {

class UICollectiblesHandler : public engine::Component {
    TOPPLE_COMPONENT(UICollectiblesHandler)
public:
    static inline engine::StaticRef<UICollectiblesHandler> instance;
    engine::Ref<engine::TextLabel> currencyText;       // optional: stored total + this level's amount
    engine::Ref<engine::TextLabel> currencyFinalText;  // optional: this level's amount alone
    engine::Ref<engine::SceneObject> UICollectibleContainer;
    std::shared_ptr<engine::Template> UICollectible;
    engine::Ref<engine::SceneObject> collectibleDestinationPoint;

    void OnCreate() override;

    void UpdateCurrency(int amountTotal, int amountCurrent);
    // startPoint: the screen point, in pixels, where the collectible was.
    void CreateUICollectible(engine::Vec3 startPoint);

    static void Describe(engine::TypeInfo<UICollectiblesHandler>& t);
};

} // namespace game

// What the success panel plays when it opens: after the card pops in, the stars the win earned fill one
// after another, the level's coins count up on the card, and then coins fly to the currency counter, which
// counts up into the new total. The counter is brought in front of the panel's dimmer for it. Sits on the
// success panel and reads the game manager's result of the win (stars, stored total, the level's coins).
//   // content: { "type": "UIWinSequence", "stars": "@.../Stars:StarsManager", "rewardText": "@...:TextLabel",
//   //            "totalText": "@...:TextLabel", "totalCounter": "@Level Canvas/Currency", "coinFrom": "@..." }
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/TextLabel.h"
#include "src/hud/StarsManager.h"

namespace game {

class UIWinSequence : public engine::Component {
    TOPPLE_COMPONENT(UIWinSequence)
public:
    engine::Ref<StarsManager> stars;
    engine::Ref<engine::TextLabel> rewardText;          // the level's coins, counted from 0
    engine::Ref<engine::TextLabel> totalText;           // the currency counter, counted into the new total
    engine::Ref<engine::SceneObject> totalCounter;      // drawn in front of the panel while the win shows
    engine::Ref<engine::SceneObject> coinFrom;          // where the flying coins start (the card's coin)
    float starsDelay = 0.35f;   // seconds: the card's pop-in
    float countSeconds = 0.7f;  // each of the two counts
    int flyingCoins = 6;

    void OnEnable() override;

    static void Describe(engine::TypeInfo<UIWinSequence>& t);

private:
    engine::Routine Play(int earned, int from, int amount);
};

} // namespace game

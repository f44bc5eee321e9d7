#include "src/hud/UIWinSequence.h"

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "src/game/GameManager.h"
#include "src/hud/CountUp.h"
#include "src/hud/UICollectiblesHandler.h"
#include "src/presentation/GameSounds.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace game {

namespace {
constexpr float kCoinSpacing = 0.08f;  // seconds between flying coins
constexpr float kCoinFlight = 0.6f;    // the coin icon's own flight time

int SaturatingSum(int a, int b) {
    const std::int64_t sum = std::int64_t(a) + std::int64_t(b);
    return int(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

void UIWinSequence::OnEnable() {
    GameManager* manager = GameManager::instance.Get();
    if (!manager || manager->gameState != GameState::WIN) return;
    StopAllRoutines();
    StartRoutine(Play(manager->stars, manager->currencyTotal, manager->currencyInLevel));
}

engine::Routine UIWinSequence::Play(int earned, int from, int amount) {
    // The labels were written with the final numbers when the win was decided; they start over from here.
    const int to = SaturatingSum(from, amount);
    if (rewardText) rewardText->SetText("+0");
    if (totalText) totalText->SetText(std::to_string(from));

    // Reordered a frame later: the panel's enable hooks run inside the activation walk of the canvas.
    co_await engine::NextFrame{};
    if (totalCounter) totalCounter->SetSiblingIndex(std::numeric_limits<int>::max());
    co_await engine::WaitSeconds(starsDelay);
    if (stars) stars->FillStars(std::min(earned, int(stars->starImages.size())));
    co_await engine::WaitSeconds(StarsManager::kPopSeconds * float(std::max(earned, 1)));

    PlayCue(SoundCue::Coin, 0.7f);
    for (float t = 0; t < countSeconds; t += engine::Time::DeltaTime()) {
        if (rewardText) rewardText->SetText("+" + std::to_string(CountUpValue(0, amount, t / countSeconds)));
        co_await engine::NextFrame{};
    }
    if (rewardText) rewardText->SetText("+" + std::to_string(amount));

    // Coins leave the card for the counter; the total starts to count as the first one lands.
    if (UICollectiblesHandler* hud = UICollectiblesHandler::instance.Get(); hud && coinFrom && amount > 0) {
        auto* rect = coinFrom->GetComponent<engine::RectTransform>();
        const engine::Vec2 start = rect ? rect->ScreenRect().Center() : engine::Vec2(0);
        for (int i = 0; i < flyingCoins; ++i) {
            hud->CreateUICollectible({start.x, start.y, 0});
            co_await engine::WaitSeconds(kCoinSpacing);
        }
        co_await engine::WaitSeconds(std::max(0.0f, kCoinFlight - kCoinSpacing * float(flyingCoins)));
    }
    for (float t = 0; t < countSeconds; t += engine::Time::DeltaTime()) {
        if (totalText) totalText->SetText(std::to_string(CountUpValue(from, to, t / countSeconds)));
        co_await engine::NextFrame{};
    }
    if (totalText) totalText->SetText(std::to_string(to));
    PlayCue(SoundCue::Coin);
}

void UIWinSequence::Describe(engine::TypeInfo<UIWinSequence>& t) {
    t.Field("stars", &UIWinSequence::stars)
     .Field("rewardText", &UIWinSequence::rewardText)
     .Field("totalText", &UIWinSequence::totalText)
     .Field("totalCounter", &UIWinSequence::totalCounter)
     .Field("coinFrom", &UIWinSequence::coinFrom)
     .Field("starsDelay", &UIWinSequence::starsDelay)
     .Field("countSeconds", &UIWinSequence::countSeconds)
     .Field("flyingCoins", &UIWinSequence::flyingCoins);
}

TOPPLE_REGISTER_COMPONENT(UIWinSequence)

} // namespace game

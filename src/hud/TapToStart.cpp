/*
 * Polls the pointer every frame and passes a press to the game manager only if every guard lets it
 * through.
 */
#include "src/hud/TapToStart.h"

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/Ui.h"
#include "src/game/GameManager.h"

namespace game {

void TapToStart::OnFrame() {
    if (!engine::CurrentInput().PrimaryPointerDown()) return;
    if (engine::Time::TimeSinceSceneLoad() <= kSceneStartGuard) return;
    if (engine::Ui::IsPointerOverControl()) return;
    // With SettingsMenu unset this check is skipped, and an open panel does not hold back the
    // start.
    if (SettingsMenu && SettingsMenu->activeInTree()) return;
    if (GameManager::instance) GameManager::instance->LevelInGame();
}

void TapToStart::Describe(engine::TypeInfo<TapToStart>& t) { t.Field("SettingsMenu", &TapToStart::SettingsMenu); }

TOPPLE_REGISTER_COMPONENT(TapToStart)

} // namespace game

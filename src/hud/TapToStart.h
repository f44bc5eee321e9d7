// Starts the level on a fresh tap anywhere on the start screen, except a tap on a canvas control (the
// settings button), a tap while the settings panel is open, or one in the first 0.1 s of the scene (the
// tail of the tap that loaded it). The game manager ignores every start after the first.
//   // on the start panel: { "type": "TapToStart", "SettingsMenu": "@Canvas/Settings Panel" }
#pragma once

#include "engine/core/Component.h"

namespace game {

class TapToStart : public engine::Component {
    TOPPLE_COMPONENT(TapToStart)
public:
    static constexpr float kSceneStartGuard = 0.1f;  // seconds since the scene loaded

    engine::Ref<engine::SceneObject> SettingsMenu;

    void OnFrame() override;

    static void Describe(engine::TypeInfo<TapToStart>& t);
};

} // namespace game

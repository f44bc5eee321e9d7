// The one controller of a level scene's screen canvas: switches between the start, game, success and
// failure panels, opens and closes the settings and debug panels, fills the level progress bars (they only
// grow), writes the level number into the level labels, carries the continue and restart controls, and
// creates floating messages in the world or on the canvas. Each level scene has its own; `instance` is the
// one created last. The panels, labels and message templates are the scene's; messages own themselves.
//   CanvasHandler::instance->ShowSuccessUI();
//   CanvasHandler::instance->SetProgress(0.4f);
//   CanvasHandler::instance->DisplayWorldMessage(pos + 3.0f * up, "+3", true, 3.0f * up, 3, 0.7f, 0.6f, 0.2f, 0.1f);
#pragma once

#include "engine/core/WorldStatic.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/math/Types.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

#include <memory>
#include <string>

namespace game {

class CanvasHandler : public engine::Component {
    TOPPLE_COMPONENT(CanvasHandler)
public:
    static constexpr const char* kDebugPanelKey = "DebugPanel";

    static inline engine::StaticRef<CanvasHandler> instance;

    engine::Ref<engine::SceneObject> startPanel;
    engine::Ref<engine::SceneObject> gamePanel;
    engine::Ref<engine::SceneObject> winPanel;
    engine::Ref<engine::SceneObject> failPanel;
    engine::Ref<engine::SceneObject> settingsPanel;
    engine::Ref<engine::SceneObject> debugPanel;           // optional
    engine::Ref<engine::Slider> progressBar;               // optional
    // The stage bar (a UIStageProgressBar, which the HUD above defines): held for the scene, driven by the
    // level flow.
    engine::Ref<engine::Component> stageBar;
    engine::Ref<engine::Image> customProgressBar;          // optional; drawn by its fill amount
    engine::Ref<engine::TextLabel> startLevelText;
    engine::Ref<engine::TextLabel> gameLevelText;
    engine::Ref<engine::TextLabel> gameLevelNumberText;
    engine::Ref<engine::TextLabel> gameLevelNumberTextCustomProgressBar;
    std::shared_ptr<engine::Template> messageWorld;        // carries a MessageWorld
    std::shared_ptr<engine::Template> messageUI;           // carries a MessageUI
    engine::Ref<engine::RectTransform> UIMessagePoint;     // parent and reference area of placed canvas messages

    void SettingsMenu();
    void ShowGameUI();
    void ShowSuccessUI();
    void ShowFailUI();
    void ToggleDebug();
    // Raises the bars to `amount` (0..1); never lowers them.
    void SetProgress(float amount = 0);
    void UpdateLevelInfo(int levelNumber);
    void Continue();
    void Restart();

    // A floating text in the 3D world at `position`, drifting by `moveTo` (world units).
    void DisplayWorldMessage(engine::Vec3 position, const std::string& message, bool lookAtCamera, engine::Vec3 moveTo,
                             float size = 1, float life = 1, float moveTime = 0.3f, float scaleInTime = 0.3f,
                             float scaleOutTime = 0.2f);
    // A floating text under the message point; `position` and `moveTo` are fractions of its area (z ignored).
    void DisplayUIMessage(engine::Vec3 position, const std::string& message, engine::Vec3 moveTo, float size = 1,
                          float life = 1, float moveTime = 0.3f, float scaleInTime = 0.3f, float scaleOutTime = 0.2f);
    // A floating text that grows and shrinks in place at the message point; not cleared by ClearUIMessages.
    void DisplayUIMessage(const std::string& message, float size = 1, float life = 1, float moveTime = 0.3f,
                          float scaleInTime = 0.3f, float scaleOutTime = 0.2f);
    // Destroys, at the end of the frame, every message placed under the message point.
    void ClearUIMessages();

    void OnCreate() override;
    void OnStart() override;

    static void Describe(engine::TypeInfo<CanvasHandler>& t);

private:
    void CheckDebug();
};

} // namespace game

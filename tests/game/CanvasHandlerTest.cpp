// The screen panels: switching, settings and debug panels, progress bars that only grow, level labels,
// continue with and without a level manager, restart, and where canvas messages are placed.
#include "tests/game/GameFlowRig.h"

#include "engine/render/Camera.h"

#include <gtest/gtest.h>

using game::CanvasHandler;
using game::HapticTypes;

namespace {

// Drives the canvas controller directly and checks the panels, bars, labels and messages it
// changes. The fixture builds one canvas in the rig's own world, without a game manager or level
// manager, and keeps its panels in `parts`; SetUp runs a frame before the test body so that start
// hooks are done. The two tests that need a real level use a plain rig and boot it instead. Calls
// that load a scene take effect on a later frame, so those tests run frames before looking at the
// result.
struct Panels : ::testing::Test, test::GameFlowRig {
    test::CanvasParts parts;
    CanvasHandler* canvas = nullptr;
    void SetUp() override {
        canvas = test::BuildLevelCanvas(world, &parts);
        Frames(1);
        // Drops what building the canvas may have recorded, so Haptics() lists only the pulses the
        // test body causes.
        pulses->Clear();
    }
};

TEST_F(Panels, ShowSwitchesBetweenThePanels) {
    EXPECT_EQ(CanvasHandler::instance.Get(), canvas);
    canvas->ShowGameUI();
    EXPECT_FALSE(parts.start->ownActive());
    EXPECT_TRUE(parts.game->ownActive());
    canvas->ShowFailUI();
    EXPECT_FALSE(parts.game->ownActive());
    EXPECT_TRUE(parts.fail->ownActive());
    EXPECT_FALSE(parts.win->ownActive());
    canvas->ShowSuccessUI();
    EXPECT_TRUE(parts.win->ownActive());
}

TEST_F(Panels, SettingsMenuTogglesWithASelectionPulse) {
    canvas->SettingsMenu();
    EXPECT_TRUE(parts.settings->ownActive());
    canvas->SettingsMenu();
    EXPECT_FALSE(parts.settings->ownActive());
    // One pulse for opening and one for closing; the whole list is compared, so an extra pulse
    // fails too.
    EXPECT_EQ(Haptics(), (std::vector<HapticTypes>{HapticTypes::Selection, HapticTypes::Selection}));
}

TEST_F(Panels, ProgressBarsOnlyGrow) {
    struct Step { float amount; float expected; };
    // The steps share one canvas, so their order matters: each expected value is the largest
    // amount so far. After 0.4, the 0.3 and the 0 change nothing, and 0.75 is the next to raise
    // the bars.
    const Step steps[] = {{0.4f, 0.4f}, {0.3f, 0.4f}, {0.4f, 0.4f}, {0, 0.4f}, {0.75f, 0.75f}, {1, 1}};
    for (const Step& s : steps) {
        canvas->SetProgress(s.amount);
        EXPECT_FLOAT_EQ(canvas->progressBar->Value(), s.expected) << "after " << s.amount;
        EXPECT_FLOAT_EQ(canvas->customProgressBar->FillAmount(), s.expected) << "after " << s.amount;
    }
    canvas->SetProgress();
    EXPECT_FLOAT_EQ(canvas->progressBar->Value(), 1) << "no argument passes 0";
}

TEST_F(Panels, ProgressWithoutBarsIsSkipped) {
    canvas->progressBar = nullptr;
    canvas->customProgressBar = nullptr;
    canvas->SetProgress(0.5f);
    canvas->ToggleDebug();
    // The first toggle stored 1. With the panel gone the second must return before storing, or the
    // value would have flipped to 0.
    canvas->debugPanel = nullptr;
    canvas->ToggleDebug();
    EXPECT_EQ(prefs->GetInt("DebugPanel"), 1) << "only the toggle with a panel stored";
}

TEST_F(Panels, LevelLabels) {
    // Two labels show the word and the number, the two number labels the bare number.
    canvas->UpdateLevelInfo(12);
    EXPECT_EQ(canvas->startLevelText->Text(), "LEVEL 12");
    EXPECT_EQ(canvas->gameLevelText->Text(), "LEVEL 12");
    EXPECT_EQ(canvas->gameLevelNumberText->Text(), "12");
    EXPECT_EQ(canvas->gameLevelNumberTextCustomProgressBar->Text(), "12");
}

TEST_F(Panels, DebugPanelStateOutlivesTheScene) {
    // Whether the debug panel of a freshly started scene is open: a new world that reads the same stored
    // preferences, as the next run does.
    auto openInNewScene = [this] {
        // The second world shares only the preferences object with the first, so an open panel
        // there can only come from the stored value. The preferences are set before the canvas is
        // built and its hooks run.
        test::TestWorld other;
        engine::SetPreferences(other.world, prefs);
        test::CanvasParts next;
        test::BuildLevelCanvas(other.world, &next);
        other.Frames(1);
        // The panel belongs to `other`, which ends with the lambda, so only the flag is handed
        // out.
        const bool open = next.debug->ownActive();
        return open;
    };
    EXPECT_FALSE(parts.debug->ownActive());
    canvas->ToggleDebug();
    EXPECT_TRUE(parts.debug->ownActive());
    EXPECT_EQ(prefs->GetInt("DebugPanel"), 1);
    EXPECT_TRUE(openInNewScene());
    canvas->ToggleDebug();
    EXPECT_FALSE(parts.debug->ownActive());
    EXPECT_EQ(prefs->GetInt("DebugPanel"), 0);
    EXPECT_FALSE(openInNewScene());
}

TEST_F(Panels, ContinueWithoutALevelManagerReloadsTheScene) {
    // The scene holds a canvas and nothing else. It is loaded through the scene list so that there
    // is an active scene to reload.
    world.Scenes().RegisterScene("Lone", [](engine::World& w) {
        test::BuildLevelCanvas(w);
        return true;
    });
    world.Scenes().LoadScene("Lone");
    Frames(1);
    loadedScenes.clear();
    pulses->Clear();
    // The load brought in a new canvas, so the current instance is asked for rather than the
    // fixture's `canvas`.
    Canvas()->Continue();
    // This path gives two pulses, where continuing with a level manager gives one.
    EXPECT_EQ(Haptics(), (std::vector<HapticTypes>{HapticTypes::Selection, HapticTypes::Selection}));
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No level manager, reloading the current level"));
    EXPECT_EQ(loadedScenes, std::vector<std::string>{"Lone"});
}

TEST(PanelsContinue, ContinueWithALevelManagerLoadsItsLevel) {
    test::GameFlowRig rig;
    rig.Boot();
    rig.Game()->LevelInGame();
    rig.Game()->Win();
    // The win gives a pulse of its own, which must not be counted as Continue's.
    rig.pulses->Clear();
    rig.Canvas()->Continue();
    EXPECT_EQ(rig.Haptics(), std::vector<HapticTypes>{HapticTypes::Selection});
    rig.Frames(1);
    // With nothing stored the rig boots level 1, and the win moves the stored level to 2.
    // "Startup" holds build index 0, so "Level 2" has index 2.
    EXPECT_EQ(rig.ActiveSceneIndex(), 2);
    EXPECT_FALSE(rig.log.Contains(engine::LogLevel::Warning, "No level manager"));
}

TEST(PanelsRestart, RestartReloadsTheActiveSceneWithoutAReport) {
    test::GameFlowRig rig;
    rig.prefs->SetInt("level", 3);
    rig.Boot();
    rig.Game()->LevelInGame();
    rig.Game()->Fail();
    // Failing sends a finished report; clearing it leaves only what Restart might send.
    rig.reports->Clear();
    rig.Canvas()->Restart();
    // The first frame loads the scene and the second runs the start hooks of its new objects.
    rig.Frames(2);
    // The first entry is from Boot, the second from Restart.
    EXPECT_EQ(rig.loadedScenes, (std::vector<std::string>{"Level 3", "Level 3"}));
    EXPECT_TRUE(rig.reports->Reports().empty()) << "a retry sends no started report";
    EXPECT_EQ(rig.Game()->gameState, game::GameState::READY);
    EXPECT_EQ(rig.Canvas()->gameLevelText->Text(), "LEVEL 3") << "labels refreshed after the reload";
}

TEST_F(Panels, PlacedUIMessagesUseFractionsOfTheMessageArea) {
    canvas->DisplayUIMessage({0, 0.25f, 0}, "TAP", {0, 0.3f, 0}, 1, 3, 0.3f, 0.2f, 0.1f);
    ASSERT_EQ(canvas->UIMessagePoint->sceneObject().ChildCount(), 1);
    engine::SceneObject& message = canvas->UIMessagePoint->sceneObject().Child(0);
    auto* rect = message.GetComponent<engine::RectTransform>();
    // Fractions are taken of the 1000 x 400 message point: 0.25 * 400 = 100.
    EXPECT_EQ(rect->AnchoredPosition(), engine::Vec2(0, 100));
    EXPECT_EQ(message.GetComponent<engine::TextLabel>()->Text(), "TAP");
    Seconds(0.5f);
    // The second vector is a position in the area, not an offset: 0.3 * 400 = 120, where an offset
    // from 100 would lead to 220.
    EXPECT_NEAR(rect->AnchoredPosition().y, 120, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().x, 0, 1e-3f);
}

TEST_F(Panels, ShortUIMessagesStayInPlaceAndAreNotCleared) {
    canvas->DisplayUIMessage("Hello");
    canvas->DisplayUIMessage({0, 0, 0}, "Placed", {0, 0, 0});
    Frames(1);
    const auto onCanvas = canvas->sceneObject().GetComponentsInTree<game::MessageUI>();
    ASSERT_EQ(onCanvas.size(), 2u);
    game::MessageUI* shortForm = nullptr;
    // Both messages are in the canvas's tree and only the parent tells them apart: the placed one
    // hangs under the message point, the short one directly under the canvas.
    for (auto* m : onCanvas)
        if (m->sceneObject().Parent() == &canvas->sceneObject()) shortForm = m;
    ASSERT_TRUE(shortForm);
    const engine::Vec2 at = canvas->UIMessagePoint->AnchoredPosition();
    EXPECT_EQ(shortForm->GetComponent<engine::RectTransform>()->AnchoredPosition(), at);
    canvas->ClearUIMessages();
    Frames(1);
    EXPECT_EQ(canvas->UIMessagePoint->sceneObject().ChildCount(), 0);
    // The message left is the short one, since the message point is empty, so `shortForm` may
    // still be used below.
    EXPECT_EQ(canvas->sceneObject().GetComponentsInTree<game::MessageUI>().size(), 1u);
    Seconds(0.2f);
    EXPECT_EQ(shortForm->GetComponent<engine::RectTransform>()->AnchoredPosition(), at) << "grows in place";
}

TEST_F(Panels, WorldMessagesStandAtTheTopOfTheScene) {
    // The fixture has no camera, so one is added for the message to face.
    auto& camera = world.CreateObject("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetPosition({0, 10, -10});
    canvas->DisplayWorldMessage({2, 0, 5}, "+3", true, {0, 3, 0}, 3, 0.7f, 0.6f, 0.2f, 0.1f);
    const auto messages = world.FindComponents<game::MessageWorld>();
    ASSERT_EQ(messages.size(), 1u);
    engine::SceneObject& m = messages[0]->sceneObject();
    EXPECT_EQ(m.Parent(), nullptr);
    EXPECT_EQ(m.transform().Position(), engine::Vec3(2, 0, 5));
    EXPECT_EQ(messages[0]->messageText->Text(), "+3");
    const engine::Vec3 toCamera = glm::normalize(camera.transform().Position() - m.transform().Position());
    // No frame has run since the call, so the turn was made by the call itself. A dot product of 1
    // between unit vectors means the same direction.
    EXPECT_NEAR(glm::dot(m.transform().Forward(), toCamera), 1, 1e-4f) << "turned to the camera at once";
}

} // namespace

// The canvas message shortcut of Essentials.
#include "src/presentation/Essentials.h"

#include "src/game/CanvasHandler.h"
#include "src/game/MessageUI.h"
#include "tests/hud/HudFixture.h"

#include <gtest/gtest.h>

using namespace game;

// Calls the shortcut first without a canvas handler, where it must do nothing, then with a handler
// that holds a hand-built template, and follows the one resulting message from its appearance
// under the canvas until it removes itself.
TEST(EssentialsMessage, ShowsAMessageAtTheMessagePointWithDefaultTimings) {
    test::HudWorld hw;
    Essentials::DisplayUIMessage("NICE");  // no canvas handler: nothing, and no crash

    auto message = std::make_shared<engine::Template>();
    // Detached, the template's own root stays out of the canvas tree, so the search below finds
    // only the copy.
    message->root = engine::SceneObject::CreateDetached("Message");
    message->root->AddComponent<engine::RectTransform>();
    auto* text = message->root->AddComponent<engine::TextLabel>();
    message->root->AddComponent<MessageUI>()->messageText = text;

    auto* handler = hw.canvas->AddComponent<CanvasHandler>();
    handler->messageUI = message;
    handler->UIMessagePoint = hw.Element("Message Point").GetComponent<engine::RectTransform>();
    handler->UIMessagePoint->SetAnchoredPosition({0, 300});

    Essentials::DisplayUIMessage("NICE");
    auto labels = hw.canvas->GetComponentsInTree<MessageUI>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->sceneObject().Parent(), hw.canvas);
    EXPECT_EQ(labels[0]->messageText->Text(), "NICE");
    hw.Idle(40);  // 0.3 s in, 1 s of life: still there
    EXPECT_EQ(hw.canvas->GetComponentsInTree<MessageUI>().size(), 1u);
    // 100 frames in all are 1.67 s, past the 1.3 s the message lasts.
    hw.Idle(60);
    EXPECT_TRUE(hw.canvas->GetComponentsInTree<MessageUI>().empty());
}

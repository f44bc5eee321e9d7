// The gesture example names each gesture in a floating message, keeping only the newest on screen.
#include "src/examples/GestureExample.h"

#include "tests/game/GameFlowRig.h"
#include "tests/input/TouchFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::GestureHandler;

struct GestureMessages : ::testing::Test, test::TestWorld {
    engine::LogCapture log;
    game::CanvasHandler* canvas = nullptr;
    engine::SceneObject* example = nullptr;

    GestureMessages() {
        canvas = test::BuildLevelCanvas(world);
        example = &world.CreateObject("Example");
        example->AddComponent<game::GestureExample>();
        Frames(1);
    }

    // The texts of the messages under the message point after the frame.
    std::string Shown() {
        Frames(1);
        std::string texts;
        engine::SceneObject& point = canvas->UIMessagePoint->sceneObject();
        for (int i = 0; i < point.ChildCount(); ++i)
            texts += (texts.empty() ? "" : "|") + point.Child(i).GetComponent<engine::TextLabel>()->Text();
        return texts;
    }
};

TEST_F(GestureMessages, EachGestureShowsItsNameAndClearsTheOlderOnes) {
    struct Case {
        engine::StaticEventList<>* list;
        const char* text;
    };
    const Case cases[] = {
        {&GestureHandler::OnSwipeLeft, "SWIPE LEFT"}, {&GestureHandler::OnSwipeRight, "SWIPE RIGHT"},
        {&GestureHandler::OnSwipeUp, "SWIPE UP"},     {&GestureHandler::OnSwipeDown, "SWIPE DOWN"},
        {&GestureHandler::OnTap, "TAP"},
    };
    for (const Case& c : cases) {
        c.list->Raise();
        EXPECT_EQ(Shown(), c.text);
    }
    // Two gestures in one frame: the first message is cleared by the second.
    GestureHandler::OnTap.Raise();
    GestureHandler::OnSwipeUp.Raise();
    EXPECT_EQ(Shown(), "SWIPE UP");
}

TEST_F(GestureMessages, RemovalUnsubscribesAllFive) {
    world.DestroyNow(example);
    for (auto* list : {&GestureHandler::OnSwipeLeft, &GestureHandler::OnSwipeRight, &GestureHandler::OnSwipeUp,
                       &GestureHandler::OnSwipeDown, &GestureHandler::OnTap})
        EXPECT_TRUE(list->Empty());
}

} // namespace

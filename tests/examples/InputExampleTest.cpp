// The input example's log over a scripted touch, and its subscriptions ending with it.
#include "src/examples/InputExample.h"

#include "tests/input/TouchFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct InputExampleLog : ::testing::Test, test::TouchFixture {
    engine::LogCapture log;
    engine::SceneObject* example = nullptr;

    InputExampleLog() {
        auto& o = world.CreateObject("Input");
        auto* handler = o.AddComponent<game::InputHandler>();
        handler->sensitivityHorizontal = 1;
        handler->sensitivityVertical = 1;
        example = &world.CreateObject("Example");
        example->AddComponent<game::InputExample>();
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) out.push_back(line.text);
        return out;
    }
};

TEST_F(InputExampleLog, AThreeFrameTouchThenIdleFrames) {
    // A lifted touch is still listed on the frame of its up: down before frame 1, up before frame 3.
    Frame([](engine::Input& in) { in.FingerDown(1, {100, 100}); });
    Frame([](engine::Input& in) { in.FingerMove(1, {112, 97}); });
    Frame([](engine::Input& in) { in.FingerUp(1, {112, 97}); });
    Frame();
    Frame();
    Frame();
    const std::vector<std::string> expected{
        "Started Touch",
        "(12.00, -3.00)",  // the movement comes before the state of its frame
        "Holding Touch",
        "Holding Touch",   // no movement line: the finger stood still
        "Released Touch",
        "No Touch",
        "No Touch",
    };
    EXPECT_EQ(Lines(), expected);
}

TEST_F(InputExampleLog, NothingBeforeTheFirstTouchAndNothingAfterRemoval) {
    Frame();
    Frame();
    EXPECT_TRUE(Lines().empty());

    world.DestroyNow(example);
    EXPECT_TRUE(game::InputHandler::OnMove.Empty());
    EXPECT_TRUE(game::InputHandler::OnStart.Empty());
    EXPECT_TRUE(game::InputHandler::OnHold.Empty());
    EXPECT_TRUE(game::InputHandler::OnRelease.Empty());
    EXPECT_TRUE(game::InputHandler::OnIdle.Empty());
    Frame([](engine::Input& in) { in.FingerDown(1, {100, 100}); });
    EXPECT_TRUE(Lines().empty());
}

} // namespace

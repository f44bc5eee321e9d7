// The examples scene as shipped: its log shows each example's lines, a tap shows the gesture message, and the
// pooled copies go back to the pool after two seconds.
#include "src/examples/PoolingExample.h"
#include "src/game/CanvasHandler.h"

#include "engine/core/Layers.h"
#include "engine/services/ObjectPool.h"
#include "engine/ui/TextLabel.h"
#include "tests/input/TouchFixture.h"
#include "tests/runner/ShippedScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ExamplesScene : ::testing::Test, test::TouchFixture {
    engine::LogCapture log;

    ExamplesScene() {
        input.SetScreenSize(540, 960);
        for (const auto& e : test::LoadShippedScene(world, "examples")) ADD_FAILURE() << e.ToString();
    }

    int Lines(const std::string& text) const {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.text == text;
        return n;
    }
};

TEST_F(ExamplesScene, LogsEachExampleAndShowsTheTap) {
    Frame();
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    // Two registry walks: one at the origin, one 5 units away that the sphere query leaves out.
    EXPECT_EQ(Lines("PLAYER has 1 members"), 2);
    EXPECT_EQ(Lines("PLAYER has 0 members"), 1);
    EXPECT_EQ(Lines("PLAYER has 2 members"), 1);
    EXPECT_EQ(Lines("I can do that"), 2 + 3);

    // A short touch that moves a little: a tap.
    Frame([](engine::Input& in) { in.FingerDown(1, {270, 480}); });
    Frame([](engine::Input& in) { in.FingerMove(1, {273, 480}); });
    Frame([](engine::Input& in) { in.FingerUp(1, {273, 480}); });
    Frame();
    Frame();
    EXPECT_EQ(Lines("Started Touch"), 1);
    EXPECT_EQ(Lines("(3.00, 0.00)"), 1);
    EXPECT_EQ(Lines("Holding Touch"), 2);
    EXPECT_EQ(Lines("Released Touch"), 1);
    EXPECT_EQ(Lines("No Touch"), 1);

    engine::SceneObject& point = game::CanvasHandler::instance->UIMessagePoint->sceneObject();
    ASSERT_EQ(point.ChildCount(), 1);
    EXPECT_EQ(point.Child(0).GetComponent<engine::TextLabel>()->Text(), "TAP");
}

TEST_F(ExamplesScene, PooledCopiesAreRecycledAfterTwoSeconds) {
    Frame();
    auto* pooling = world.FindComponents<game::PoolingExample>().at(0);
    engine::ObjectPool& pool = engine::ObjectPool::Current();
    EXPECT_EQ(pool.LiveCopies(pooling->obj).size(), 3u);
    for (int i = 0; i < 130; ++i) Frame();
    EXPECT_TRUE(pool.LiveCopies(pooling->obj).empty());
}

} // namespace

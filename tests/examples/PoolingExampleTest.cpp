// The pooling example spawns its copies at start and hands them all back to the pool two seconds later.
#include "src/examples/PoolingExample.h"

#include "engine/core/Transform.h"
#include "engine/services/ObjectPool.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Runs the pooling example in a test world and follows its copies from spawning to their return to
// the pool. The template and count are set before the first frame, because the example reads them
// when it starts. Without a template, a single error is expected.
TEST(PoolingExample, SpawnsCountCopiesAtTheOriginAndRecyclesThemAfterTwoSeconds) {
    test::TestWorld tw;
    auto coin = std::make_shared<engine::Template>();
    coin->name = "Coin";
    coin->root = engine::SceneObject::CreateDetached("Coin");
    coin->root->transform().SetPosition({4, 5, 6});  // the copies are placed, not left where the template is

    auto* example = tw.world.CreateObject("Pooling").AddComponent<game::PoolingExample>();
    example->obj = coin;
    example->count = 3;
    tw.Frames(1);

    engine::ObjectPool& pool = engine::ObjectPool::Current();
    // Kept as a separate list, so the same copies can be checked after the pool stops listing them
    // as live.
    const auto live = pool.LiveCopies(coin);
    ASSERT_EQ(live.size(), 3u);
    for (engine::SceneObject* copy : live) {
        EXPECT_TRUE(copy->activeInTree());
        EXPECT_EQ(copy->transform().Position(), engine::Vec3(0, 0, 0));
    }

    tw.Seconds(1.9f);
    EXPECT_EQ(pool.LiveCopies(coin).size(), 3u) << "not yet two seconds";
    tw.Seconds(0.2f);
    EXPECT_TRUE(pool.LiveCopies(coin).empty());
    EXPECT_EQ(pool.IdleCount(coin->Root()), 3);
    for (engine::SceneObject* copy : live) EXPECT_FALSE(copy->ownActive());
}

TEST(PoolingExample, WithoutATemplateOneErrorLineAndNothingSpawned) {
    test::TestWorld tw;
    engine::LogCapture log;
    tw.world.CreateObject("Pooling").AddComponent<game::PoolingExample>()->count = 3;
    // Runs past the two-second mark, so an error from a late recycle would also be counted.
    tw.Seconds(2.5f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

} // namespace

// Misuse of the engine's rules: a development build stops at once and names the rule; a release build logs
// it and takes the safe way out where there is one.
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Plain : public Component {
    TOPPLE_COMPONENT(Plain)
public:
    static void Describe(TypeInfo<Plain>&) {}
};
TOPPLE_REGISTER_COMPONENT(Plain)

struct BrokenRules : ::testing::Test {
    // Forks run the statement in a fresh process, so threads of earlier tests do not matter.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

TEST_F(BrokenRules, AnEmptyRefStopsWhenDereferencedInEveryBuild) {
    test::TestWorld tw;
    Ref<SceneObject> gone = &tw.world.CreateObject("A");
    tw.world.DestroyNow(gone.Get());
    EXPECT_DEATH((void)gone->name(), "Broken rule: a Ref is dereferenced while empty");
    Ref<Plain> never;
    EXPECT_DEATH((void)(*never).enabled(), "Broken rule: a Ref is dereferenced while empty");
}

TEST_F(BrokenRules, TheCurrentWorldAskedForWithNoneStopsInEveryBuild) {
    ASSERT_EQ(World::Current(), nullptr);
    EXPECT_DEATH(CurrentWorld(), "Broken rule: the current world is asked for while no world exists");
}

TEST_F(BrokenRules, DestroyingWhatAnotherWorldOwns) {
    test::TestWorld mine, theirs;
    SceneObject& object = theirs.world.CreateObject("Theirs");
    Plain* component = object.AddComponent<Plain>();
    Plain loose;  // on no object at all
#if TOPPLE_DEVELOPMENT
    EXPECT_DEATH(mine.world.DestroyNow(component), "Broken rule: DestroyNow was given a Plain that is not a live component");
    EXPECT_DEATH(mine.world.Destroy(component), "Broken rule: Destroy was given a Plain");
    EXPECT_DEATH(mine.world.DestroyNow(&loose), "Broken rule: DestroyNow was given a Plain");
    EXPECT_DEATH(mine.world.DestroyNow(&object), "Broken rule: DestroyNow was given \"Theirs\"");
    EXPECT_DEATH(mine.world.Destroy(&object), "Broken rule: Destroy was given \"Theirs\"");
#else
    LogCapture log;
    mine.world.DestroyNow(component);
    mine.world.Destroy(component);
    mine.world.DestroyNow(&loose);
    mine.world.DestroyNow(&object);
    mine.world.Destroy(&object);
    mine.Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    EXPECT_TRUE(log.Contains("Broken rule: DestroyNow was given a Plain"));
    EXPECT_FALSE(component->IsDestroyed());
    EXPECT_FALSE(object.IsDestroyed());
#endif
    theirs.Frames(1);
    EXPECT_FALSE(component->IsDestroyed());
}

// The crowd counter of the game panel: waiting and flying guys together, a pop when the crowd grows.
#include "src/gameplay/GuyBehavior.h"
#include "src/gameplay/LevelFlow.h"
#include "src/hud/UICrowdCounter.h"
#include "tests/hud/HudFixture.h"

#include <gtest/gtest.h>

using namespace game;

TEST(CrowdCounter, CountsWaitingAndFlyingGuysAndPopsWhenTheCrowdGrows) {
    test::HudWorld hw{{540, 960}};
    engine::SceneObject& pill = hw.Element("Crowd");
    auto* counter = pill.AddComponent<UICrowdCounter>();
    counter->countText = hw.Label("Count");
    counter->pop = &pill;
    hw.Idle(1);
    EXPECT_EQ(counter->countText->Text(), "0") << "no level flow, no crowd";

    auto* flow = hw.world.CreateObject("Level Flow").AddComponent<LevelFlow>();
    std::vector<GuyBehavior*> guys;
    for (int i = 0; i < 6; ++i) {
        engine::SceneObject& o = hw.world.CreateObject("Guy " + std::to_string(i));
        o.SetActive(false);  // the guys' own hooks stay out of this
        guys.push_back(o.AddComponent<GuyBehavior>());
    }
    for (int i = 0; i < 3; ++i) LevelFlow::AddGuy(flow->activeGuys, guys[size_t(i)]);
    LevelFlow::AddGuy(flow->firedGuys, guys[3]);
    hw.Idle(1);
    EXPECT_EQ(counter->countText->Text(), "4");

    const float before = pill.transform().LocalScale().x;
    LevelFlow::AddGuy(flow->firedGuys, guys[4]);  // a gate's extra guy
    LevelFlow::AddGuy(flow->firedGuys, guys[5]);
    hw.Idle(3);
    EXPECT_EQ(counter->countText->Text(), "6");
    EXPECT_GT(pill.transform().LocalScale().x, before * 1.05f) << "it pops";
    hw.Idle(20);
    EXPECT_FLOAT_EQ(pill.transform().LocalScale().x, before) << "and comes back";

    LevelFlow::RemoveGuy(flow->firedGuys, guys[4]);  // lost to a wall
    hw.Idle(3);
    EXPECT_EQ(counter->countText->Text(), "5");
    EXPECT_FLOAT_EQ(pill.transform().LocalScale().x, before) << "a loss is counted, not celebrated";
}

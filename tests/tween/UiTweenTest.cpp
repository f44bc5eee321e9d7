// Tweens of canvas elements: anchored positions and group alpha.
#include "tests/support/TestWorld.h"

#include "engine/tween/TweenManager.h"
#include "engine/tween/UiTweens.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Checks tweens that move a RectTransform's anchored position and fade a CanvasGroup's alpha. Each
// test starts tweens on the fixture's panel, advances the world in fixed steps and reads the
// components back. Both components sit on one object, so a test can end one tween and watch the
// other go on.
constexpr float kDt = 0.125f;

struct UiTweenFixture : ::testing::Test {
    test::TestWorld tw;
    SceneObject& panel = tw.world.CreateObject("Panel");
    RectTransform* rect = panel.AddComponent<RectTransform>();
    CanvasGroup* group = panel.AddComponent<CanvasGroup>();
    // Adding 0.5 before the cast rounds to the nearest whole frame: 0.5 s is 4 frames, 0.25 s is
    // 2.
    void Run(float seconds) { tw.Frames(int(seconds / kDt + 0.5f), kDt); }
};

TEST_F(UiTweenFixture, AnchoredPositionSlidesFromAGivenStart) {
    rect->SetAnchoredPosition({0, -200});
    Vec2 laidOut = rect->AnchoredPosition();
    rect->SetAnchoredPosition({0, -1200});
    bool done = false;
    UiTween::MoveAnchored(*rect, laidOut, 1, {.ease = Ease::Linear}).OnComplete([&] { done = true; });
    Run(0.5f);
    EXPECT_NEAR(rect->AnchoredPosition().y, -700, 1e-3f);
    Run(0.5f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(rect->AnchoredPosition().y, -200, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().x, 0, 1e-3f);

    // SetFrom replaces the start: halfway from -100 to 100 is 0, while a slide from the current x
    // of 0 would be at 50.
    UiTween::MoveAnchored(*rect, {100, 100}, 0.5f, {.ease = Ease::Linear}).SetFrom(Vec3(-100, 100, 0));
    Run(0.25f);
    EXPECT_NEAR(rect->AnchoredPosition().x, 0, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().y, 100, 1e-3f);
}

TEST_F(UiTweenFixture, AlphaFadesAfterItsDelayFromTheValueThen) {
    group->alpha = 1;
    bool done = false;
    UiTween::Alpha(*group, 0, 0.5f, {.ease = Ease::InSine, .delay = 0.5f}).OnComplete([&] {
        panel.SetActive(false);
        done = true;
    });
    Run(0.25f);
    EXPECT_EQ(group->alpha, 1);
    group->alpha = 0.8f;  // read when the fade begins
    // Now 0.75 s in: the delay took 0.5 s, so the fade is halfway through its 0.5 s.
    Run(0.5f);
    EXPECT_NEAR(group->alpha, 0.8f * (1 - EaseValue(Ease::InSine, 0.5f)), 1e-4f);
    Run(0.25f);
    EXPECT_TRUE(done);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(panel.ownActive());
}

TEST_F(UiTweenFixture, TheTweensBelongToTheirComponents) {
    int fade = UiTween::Alpha(*group, 0, 1).Id();
    int slide = UiTween::MoveAnchored(*rect, {0, 300}, 1).Id();
    tw.world.Destroy(group);  // the component alone: its fade ends, the slide goes on
    Run(0.25f);
    EXPECT_FALSE(Tween::IsRunning(fade));
    EXPECT_TRUE(Tween::IsRunning(slide));
    // Only the slide is left to cancel, hence 1.
    EXPECT_EQ(Tween::CancelAll(panel), 1);
    EXPECT_EQ(tw.world.System<TweenManager>().Count(), 0);
}

} // namespace

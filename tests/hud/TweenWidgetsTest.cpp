// The self-animating canvas widgets, each against its worked example.
#include "src/hud/ScreenConfettiBehavior.h"
#include "src/hud/UIButtonDelay.h"
#include "src/hud/UIFadeOut.h"
#include "src/hud/UIMoveFromTo.h"
#include "src/hud/UIScaleFromTo.h"
#include "src/hud/UISwipeAnimation.h"
#include "src/hud/WavingText.h"

#include "engine/ui/CanvasGroup.h"
#include "src/game/GameManager.h"
#include "tests/hud/HudFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace game;

namespace {

// Runs each self-animating widget on a 540 by 960 canvas, steps frames and compares alpha,
// position, scale or enabled state with values worked out by hand. Widgets that act on being
// enabled go through Show, which activates them only after their fields are set; the others are
// added to a live element and start with the next frames. Frame counts stand for time at about 60
// a second, so checks sit a few frames to either side of a deadline.
struct Widgets : ::testing::Test {
    test::HudWorld hw{{540, 960}};

    // An inactive element set up by `configure`, then shown, as a panel is in play.
    template <class W, class F>
    W* Show(const char* name, F configure) {
        engine::SceneObject& e = hw.Element(name);
        // Deactivating first keeps the new component from being enabled with default fields; the
        // later SetActive(true) starts it with what configure wrote.
        e.SetActive(false);
        W* w = e.AddComponent<W>();
        configure(e, *w);
        e.SetActive(true);
        return w;
    }
};

} // namespace

TEST_F(Widgets, FadeOutHidesItsElementAndStartsOverWhenShownAgain) {
    engine::CanvasGroup* group = nullptr;
    UIFadeOut* fade = Show<UIFadeOut>("Hint", [&](engine::SceneObject& e, UIFadeOut& f) {
        group = e.AddComponent<engine::CanvasGroup>();
        // Starting away from 1 proves that showing the element resets the alpha, rather than
        // leaving it as it was.
        group->alpha = 0.3f;
        f.canvasGroup = group;
        f.time = 0.5f;
        f.delay = 0;
    });
    EXPECT_FLOAT_EQ(group->alpha, 1);
    hw.Idle(15);  // a quarter of a second: fading, ease-in so still mostly visible
    EXPECT_GT(group->alpha, 0.5f);
    EXPECT_LT(group->alpha, 1);
    // 31 frames in total, just past the half second, when the fade ends and switches its own
    // element off.
    hw.Idle(16);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(fade->sceneObject().ownActive());

    fade->sceneObject().SetActive(true);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(fade->sceneObject().ownActive());
}

TEST_F(Widgets, FadeOutWaitsItsDelay) {
    engine::CanvasGroup* group = nullptr;
    Show<UIFadeOut>("Hint", [&](engine::SceneObject& e, UIFadeOut& f) {
        group = e.AddComponent<engine::CanvasGroup>();
        f.canvasGroup = group;  // default time and delay: one second each
    });
    // 55 frames are about 0.92 s, still inside the delay. The next 70 bring the total to about
    // 2.08 s, past delay and fade together.
    hw.Idle(55);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    hw.Idle(70);
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(Widgets, MoveFromToSlidesInToItsLayoutPlace) {
    UIMoveFromTo* move = Show<UIMoveFromTo>("Panel", [](engine::SceneObject& e, UIMoveFromTo& m) {
        e.GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, -200});
        // With this set, the target is read from the element's current place on enable, so only
        // the start point is given here.
        m.toOriginalPoint = true;
        m.from = {0, -1200, 0};
        m.time = 0.5f;
        m.easeType = engine::Ease::Linear;
    });
    auto* rect = move->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rect->AnchoredPosition(), engine::Vec2(0, -1200));
    EXPECT_EQ(move->to, engine::Vec3(0, -200, 0));
    hw.Idle(15);
    // 15 frames are half of the 0.5 s, and a linear ease is then midway between -1200 and -200, at
    // -700.
    EXPECT_NEAR(rect->AnchoredPosition().y, -700, 1);
    hw.Idle(20);
    EXPECT_NEAR(rect->AnchoredPosition().y, -200, 1e-3f);

    // Shown again while away from its place: that place becomes the target.
    move->sceneObject().SetActive(false);
    rect->SetAnchoredPosition({0, -500});
    move->sceneObject().SetActive(true);
    EXPECT_EQ(move->to, engine::Vec3(0, -500, 0));
}

TEST_F(Widgets, MoveTransformScalesTheScreenPointToTheReferenceWidth) {
    // As a flying icon is made: its enable slide starts with the same time and delay as the flight.
    auto made = engine::SceneObject::CreateDetached("Icon");
    made->AddComponent<engine::RectTransform>();
    auto* move = made->AddComponent<UIMoveFromTo>();
    move->time = 1;
    move->delay = 0.5f;
    // Adding the icon to the world enables it, which starts the slide before from and to are set.
    // MoveTransform must then take over from that slide, or the two would compete for the
    // position.
    engine::SceneObject& icon = hw.world.AddRoot(std::move(made), hw.canvas);
    move->from = {100, 200, 0};
    move->to = {500, 900, 0};
    move->MoveTransform();
    // The start point is doubled on both axes, (100, 200) to (200, 400), and applied at once,
    // without waiting for the delay. The end point is used as given, so the flight finishes at
    // (500, 900).
    EXPECT_EQ(icon.transform().Position(), engine::Vec3(200, 400, 0));
    hw.Idle(20);  // waiting for its delay
    EXPECT_EQ(icon.transform().Position(), engine::Vec3(200, 400, 0));
    // 120 frames make 2 s, beyond the 0.5 s delay plus the 1 s flight.
    hw.Idle(100);
    EXPECT_NEAR(icon.transform().Position().x, 500, 1e-3f);
    EXPECT_NEAR(icon.transform().Position().y, 900, 1e-3f);
}

TEST_F(Widgets, ScaleFromToPopsToTheLaidOutSize) {
    UIScaleFromTo* scale = Show<UIScaleFromTo>("Badge", [](engine::SceneObject& e, UIScaleFromTo& s) {
        e.transform().SetLocalScale({2, 2, 2});
        s.toOriginalSize = true;
        s.from = {0, 0, 0};
        s.time = 0.25f;
    });
    // The scale of 2 was taken as the target before the element dropped to the from scale; reading
    // it afterwards would give a target of 0.
    EXPECT_EQ(scale->transform().LocalScale(), engine::Vec3(0, 0, 0));
    hw.Idle(20);
    EXPECT_EQ(scale->transform().LocalScale(), engine::Vec3(2, 2, 2));
}

TEST_F(Widgets, WavingTextPulsesBetweenItsScales) {
    auto* wave = hw.Element("Tap To Start").AddComponent<WavingText>();
    wave->period = 0.3f;
    wave->beginScale = 0.9f;
    wave->endScale = 1.1f;
    wave->tweenType = engine::Ease::InOutSine;
    hw.Frame();
    // Both extremes start outside the possible range, so the first sample replaces them.
    float low = 10, high = 0;
    for (int i = 0; i < 120; ++i) {
        hw.Frame();
        const float s = wave->transform().LocalScale().x;
        low = std::min(low, s);
        high = std::max(high, s);
    }
    // Two seconds cover more than six periods of 0.3 s. Frames may still fall slightly beside a
    // turning point, hence the tolerance.
    EXPECT_NEAR(low, 0.9f, 0.01f);
    EXPECT_NEAR(high, 1.1f, 0.01f);
}

TEST_F(Widgets, SwipeAnimationSwingsSideways) {
    engine::SceneObject& hand = hw.Element("Hand");
    hand.GetComponent<engine::RectTransform>()->SetAnchoredPosition({-100, 0});
    auto* swipe = hand.AddComponent<UISwipeAnimation>();
    swipe->xAmount = 200;
    swipe->time = 0.5f;
    // The swing starts at the element's own x and spans xAmount, so from -100 it should reach -100
    // + 200 = 100. The 150 frames last 2.5 s, five times the swing time.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 150; ++i) {
        hw.Frame();
        const float x = hand.GetComponent<engine::RectTransform>()->AnchoredPosition().x;
        low = std::min(low, x);
        high = std::max(high, x);
    }
    EXPECT_NEAR(low, -100, 1);
    EXPECT_NEAR(high, 100, 1);
}

TEST_F(Widgets, ButtonDelayKeepsTheButtonDeadAtFirst) {
    engine::SceneObject& e = hw.Element("Continue");
    e.AddComponent<engine::Image>();
    auto* button = e.AddComponent<engine::Button>();
    // The button starts disabled, and it is the delay component that enables it after its time.
    button->SetEnabled(false);
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    e.AddComponent<UIButtonDelay>()->time = 0.5f;
    hw.Idle(20);
    // About 0.33 s in, the click must be dropped, not queued: the count is still exactly 1 after
    // the later click at about 0.58 s.
    button->Click();
    EXPECT_EQ(clicks, 0);
    hw.Idle(15);
    EXPECT_TRUE(button->enabled());
    button->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, ScreenConfettiMarksItsObjectForTheGameManager) {
    engine::LogCapture log;
    auto* manager = hw.world.CreateObject("Game").AddComponent<GameManager>();
    engine::SceneObject& marker = hw.world.CreateObject("Confetti Point");
    marker.AddComponent<ScreenConfettiBehavior>();
    // The marker reports itself during this frame, when the manager already exists to receive it.
    // What the manager holds is the marker's object, not the component.
    hw.Frame();
    EXPECT_EQ(manager->cameraConfettiPoint.Get(), &marker);
}

// Gesture classification over scripted touches, measured in designed units and game time.
#include "tests/input/TouchFixture.h"

#include <gtest/gtest.h>

#include <string>

using game::GestureHandler;
using game::InputHandler;

namespace {

class GestureJournal : public engine::Component {
    TOPPLE_COMPONENT(GestureJournal)
public:
    std::string seen;
    static void Describe(engine::TypeInfo<GestureJournal>&) {}
    void Left() { seen += "L"; }
    void Right() { seen += "R"; }
    void Up() { seen += "U"; }
    void Down() { seen += "D"; }
    void Tap() { seen += "T"; }
    void OnStart() override {
        GestureHandler::OnSwipeLeft.Subscribe(this, &GestureJournal::Left);
        GestureHandler::OnSwipeRight.Subscribe(this, &GestureJournal::Right);
        GestureHandler::OnSwipeUp.Subscribe(this, &GestureJournal::Up);
        GestureHandler::OnSwipeDown.Subscribe(this, &GestureJournal::Down);
        GestureHandler::OnTap.Subscribe(this, &GestureJournal::Tap);
    }
};
TOPPLE_REGISTER_COMPONENT(GestureJournal)

// A 540-pixel-wide screen and a 1080-wide design: one pixel is two designed units.
struct GestureRig : test::TouchFixture {
    GestureHandler* gestures = nullptr;
    GestureJournal* journal = nullptr;

    GestureRig() {
        dt = 0.05f;
        input.SetScreenSize(540, 960);
        world.CreateObject("Input").AddComponent<InputHandler>();
        auto* g = world.CreateObject("Gestures").AddComponent<GestureHandler>();
        g->designedScreen = {1080, 1920};
        g->minDistanceForSwipe = 100;
        g->minTimeForSwipe = 0.05f;
        g->maxTimeForSwipe = 0.5f;
        g->maxDistanceForTap = 20;
        g->maxTimeForTap = 0.3f;
        gestures = g;
        journal = world.CreateObject("Journal").AddComponent<GestureJournal>();
        Frame();
    }

    // A touch from (200, 400) moved by `delta`, lasting `seconds` of real time between the frame it began and
    // the frame it is released on. Returns the gestures raised.
    std::string Swipe(engine::Vec2 delta, float seconds) {
        const engine::Vec2 start{200, 400};
        const int frames = int(seconds / dt + 0.5f);
        journal->seen.clear();
        Frame([&](engine::Input& in) { in.FingerDown(1, start); });
        // The touch is listed (ended) on the frame of its up; it is released the frame after.
        for (int i = 1; i < frames - 1; ++i) Frame();
        Frame([&](engine::Input& in) { in.FingerUp(1, start + delta); });
        Frame();
        Frame();
        return journal->seen;
    }
};

struct Gestures : ::testing::Test, GestureRig {};

TEST_F(Gestures, ClassifiesTheExampleTouches) {
    EXPECT_FLOAT_EQ(gestures->WidthCoef(), 2);
    struct Case { const char* name; engine::Vec2 delta; float seconds; std::string expected; };
    const Case cases[] = {
        {"60 px right in 0.2 s is 120 units: swipe right", {60, 0}, 0.2f, "R"},
        {"40 px right is 80 units: no swipe, too far for a tap", {40, 0}, 0.2f, ""},
        {"5 px in 0.1 s is 10 units: tap", {5, 0}, 0.1f, "T"},
        {"5 px held 0.4 s: too long for a tap, too short for a swipe", {5, 0}, 0.4f, ""},
        {"300 px in 0.8 s: too slow for a swipe, not a tap", {300, 0}, 0.8f, ""},
        {"left and up by equal amounts: horizontal wins", {-60, 60}, 0.2f, "L"},
        {"mostly down", {10, -70}, 0.2f, "D"},
        {"mostly up", {-10, 70}, 0.2f, "U"},
    };
    for (const Case& c : cases) EXPECT_EQ(Swipe(c.delta, c.seconds), c.expected) << c.name;
}

TEST_F(Gestures, ASwipeNeedsSomeTime) {
    gestures->minTimeForSwipe = 0.15f;
    EXPECT_EQ(Swipe({100, 0}, 0.1f), "");
    EXPECT_EQ(Swipe({100, 0}, 0.2f), "R");
}

TEST_F(Gestures, AFailedSwipeTestFallsBackToTheTapTest) {
    gestures->maxTimeForSwipe = 0.15f;
    gestures->maxTimeForTap = 10;
    gestures->maxDistanceForTap = 1000;
    EXPECT_EQ(Swipe({10, -70}, 0.2f), "T");
}

TEST_F(Gestures, ATouchThatPassesTheSwipeTestIsNeverATap) {
    gestures->minDistanceForSwipe = 0;  // a touch that does not move passes, but has no direction
    EXPECT_EQ(Swipe({0, 0}, 0.1f), "");
}

TEST_F(Gestures, DurationsAreGameTime) {
    // 0.8 s of real time at half speed measures 0.4 s: quick enough for a swipe.
    engine::Time::SetTimeScale(0.5f);
    EXPECT_EQ(Swipe({300, 0}, 0.8f), "R");
}

TEST_F(Gestures, OneGesturePerTouchAndUnsubscribedOnRemoval) {
    EXPECT_EQ(Swipe({60, 0}, 0.2f) + Swipe({-60, 0}, 0.2f), "RL");
    EXPECT_EQ(InputHandler::OnStart.Count(), 1u);
    EXPECT_EQ(InputHandler::OnRelease.Count(), 1u);
    world.DestroyNow(&gestures->sceneObject());
    EXPECT_TRUE(InputHandler::OnStart.Empty());
    EXPECT_TRUE(InputHandler::OnRelease.Empty());
    EXPECT_EQ(Swipe({60, 0}, 0.2f), "");
}

} // namespace

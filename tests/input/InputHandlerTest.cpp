// The touch state machine over scripted frames, the movement it publishes and its event lists in use.
#include "tests/input/TouchFixture.h"

#include "engine/core/Template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::InputHandler;
using game::InputState;

namespace {

// Writes one letter per raise into a shared journal: S start, H hold, R release, I idle, M move.
class TouchJournal : public engine::Component {
    TOPPLE_COMPONENT(TouchJournal)
public:
    std::string letters;
    std::vector<engine::Vec2> moves;
    static void Describe(engine::TypeInfo<TouchJournal>&) {}

    void Started() { letters += 'S'; }
    void Held() { letters += 'H'; }
    void Released() { letters += 'R'; }
    void Idle() { letters += 'I'; }
    void Moved(engine::Vec2 v) { letters += 'M'; moves.push_back(v); }

    void OnStart() override {
        InputHandler::OnMove.Subscribe(this, &TouchJournal::Moved);
        InputHandler::OnStart.Subscribe(this, &TouchJournal::Started);
        InputHandler::OnHold.Subscribe(this, &TouchJournal::Held);
        InputHandler::OnRelease.Subscribe(this, &TouchJournal::Released);
        InputHandler::OnIdle.Subscribe(this, &TouchJournal::Idle);
    }
    void OnRemove() override {
        InputHandler::OnMove.Unsubscribe(this, &TouchJournal::Moved);
        InputHandler::OnStart.Unsubscribe(this, &TouchJournal::Started);
        InputHandler::OnHold.Unsubscribe(this, &TouchJournal::Held);
        InputHandler::OnRelease.Unsubscribe(this, &TouchJournal::Released);
        InputHandler::OnIdle.Unsubscribe(this, &TouchJournal::Idle);
    }
};
TOPPLE_REGISTER_COMPONENT(TouchJournal)

struct TouchRig : test::TouchFixture {
    InputHandler* handler = nullptr;
    TouchJournal* journal = nullptr;

    TouchRig() {
        auto& o = world.CreateObject("Input");
        handler = o.AddComponent<InputHandler>();
        journal = o.AddComponent<TouchJournal>();
    }

    // One letter per frame. Events fed before the frame: d finger down, u finger up, b down and up within the
    // frame, c down and cancelled (focus lost) within the frame, . nothing. After each frame one letter of the
    // raise is recorded, '-' when nothing was raised.
    std::string Play(const std::string& script, TouchJournal* listener = nullptr) {
        TouchJournal* j = listener ? listener : journal;
        std::string seen;
        for (char ch : script) {
            const size_t before = j->letters.size();
            Frame([ch](engine::Input& in) {
                if (ch == 'd' || ch == 'b' || ch == 'c') in.FingerDown(1, {100, 100});
                if (ch == 'u' || ch == 'b') in.FingerUp(1, {100, 100});
                if (ch == 'c') in.CancelAll();
            });
            const std::string raised = j->letters.substr(before);
            seen += raised.empty() ? std::string("-") : raised;
        }
        return seen;
    }
};

struct TouchInput : ::testing::Test, TouchRig {};

// A lifted touch is still listed (as ended) on the frame of its up, so a finger down for frames 1 to 3 is
// fed as: down before frame 1, up before frame 3.
TEST(TouchInputSequence, StateSequenceOverScriptedFrames) {
    struct Case { const char* name; std::string script; std::string events; };
    const Case cases[] = {
        {"no touch ever raises nothing, not even idle", "......", "------"},
        {"three-frame touch, then idle until the next touch", "d.u...d.", "SHHRIISH"},
        {"a tap fed within one frame is seen on two frames", "b...", "SHRI"},
        {"a touch listed on a single frame still starts and releases once", "c...", "SRII"},
        {"a new touch on the frame right after a release starts again", "d.u.d.u..", "SHHRSHHRI"},
        {"a cancelled touch right after a release", "d.u.c..", "SHHRSRI"},
    };
    for (const Case& c : cases) {
        TouchRig rig;
        EXPECT_EQ(rig.Play(c.script), c.events) << c.name;
    }
}

TEST_F(TouchInput, StateFollowsTheTable) {
    EXPECT_EQ(Play("d"), "S");
    EXPECT_EQ(handler->State(), InputState::STARTED);
    EXPECT_EQ(Play("u"), "H");
    EXPECT_EQ(handler->State(), InputState::HOLD);
    EXPECT_EQ(Play("."), "R");
    EXPECT_EQ(handler->State(), InputState::RELEASE);
    EXPECT_EQ(Play("."), "I");
    EXPECT_EQ(handler->State(), InputState::IDLE);
}

TEST_F(TouchInput, MovementIsScaledAndOnlyPublishedWhenNonZero) {
    handler->sensitivityHorizontal = 2;
    handler->sensitivityVertical = 0;
    Frame([](engine::Input& in) { in.FingerDown(1, {100, 100}); });  // no movement yet on the first frame
    Frame([](engine::Input& in) { in.FingerMove(1, {105, 103}); });
    Frame();                                                          // held still
    Frame([](engine::Input& in) { in.FingerUp(1, {105, 103}); });
    Frame();                                                          // no touch: never a move
    EXPECT_EQ(journal->letters, "SMHHHR");
    ASSERT_EQ(journal->moves.size(), 1u);
    EXPECT_EQ(journal->moves[0], engine::Vec2(10, 0));
    EXPECT_EQ(handler->lastTouchPoint, engine::Vec2(105, 103)) << "kept after the release";
}

TEST_F(TouchInput, FirstFrameMovesOnlyWhenTheTouchAlreadyMoved) {
    handler->sensitivityHorizontal = 1;
    handler->sensitivityVertical = 1;
    Frame([](engine::Input& in) { in.FingerDown(1, {0, 0}); in.FingerMove(1, {0, 4}); });
    EXPECT_EQ(journal->letters, "MS") << "the move comes before the state";
    ASSERT_EQ(journal->moves.size(), 1u);
    EXPECT_EQ(journal->moves[0], engine::Vec2(0, 4));
}

TEST_F(TouchInput, ZeroSensitivityNeverMovesButStatesFollow) {
    Frame([](engine::Input& in) { in.FingerDown(1, {0, 0}); });
    Frame([](engine::Input& in) { in.FingerMove(1, {50, 50}); });
    Frame([](engine::Input& in) { in.FingerUp(1, {80, 80}); });
    Frame();
    EXPECT_EQ(journal->letters, "SHHR");
}

TEST_F(TouchInput, TinyMovementsCountAsNone) {
    handler->sensitivityHorizontal = 1e-6f;  // 5 px -> 5e-6, squared 2.5e-11: below the threshold
    handler->sensitivityVertical = 0;
    Frame([](engine::Input& in) { in.FingerDown(1, {0, 0}); });
    Frame([](engine::Input& in) { in.FingerMove(1, {5, 0}); });
    EXPECT_EQ(journal->letters, "SH");
    handler->sensitivityHorizontal = 1e-5f;  // 5e-5, squared 2.5e-9: a movement
    Frame([](engine::Input& in) { in.FingerMove(1, {10, 0}); });
    EXPECT_EQ(journal->letters, "SHMH");
}

TEST_F(TouchInput, OnlyTheFirstTouchIsRead) {
    Frame([](engine::Input& in) { in.FingerDown(1, {10, 10}); });
    Frame([](engine::Input& in) { in.FingerDown(2, {500, 500}); });
    EXPECT_EQ(handler->lastTouchPoint, engine::Vec2(10, 10));
    Frame([](engine::Input& in) { in.FingerUp(2, {500, 500}); });
    Frame();
    EXPECT_EQ(handler->lastTouchPoint, engine::Vec2(10, 10));
    // Lifting the first of two fingers is no release either; the other finger becomes the first touch.
    Frame([](engine::Input& in) { in.FingerDown(3, {300, 300}); });
    Frame([](engine::Input& in) { in.FingerUp(1, {10, 10}); });
    Frame();
    EXPECT_EQ(handler->lastTouchPoint, engine::Vec2(300, 300));
    EXPECT_EQ(journal->letters, "SHHHHHH");
}

TEST_F(TouchInput, DuplicateSubscriptionsAndUnsubscribes) {
    auto& o = world.CreateObject("Extra");
    auto* extra = o.AddComponent<TouchJournal>();  // subscribes at its start, like any user
    Frame();
    InputHandler::OnHold.Subscribe(extra, &TouchJournal::Held);  // a second entry of the same pair
    Frame([](engine::Input& in) { in.FingerDown(1, {0, 0}); });
    Frame();
    EXPECT_EQ(extra->letters, "SHH");
    EXPECT_TRUE(InputHandler::OnHold.Unsubscribe(extra, &TouchJournal::Held));
    Frame();
    EXPECT_EQ(extra->letters, "SHHH");
    EXPECT_TRUE(InputHandler::OnHold.Unsubscribe(extra, &TouchJournal::Held));
    EXPECT_FALSE(InputHandler::OnHold.Unsubscribe(extra, &TouchJournal::Held)) << "nothing left to remove";
    Frame();
    EXPECT_EQ(extra->letters, "SHHH");
    EXPECT_EQ(journal->letters, "SHHH") << "other subscribers are untouched";
}

// Subscribing from inside a raise changes only later raises.
class LateSubscriber : public engine::Component {
    TOPPLE_COMPONENT(LateSubscriber)
public:
    int starts = 0;
    static void Describe(engine::TypeInfo<LateSubscriber>&) {}
    void Started() {
        ++starts;
        InputHandler::OnStart.Subscribe(this, &LateSubscriber::Started);
    }
    void OnRemove() override {
        while (InputHandler::OnStart.Unsubscribe(this, &LateSubscriber::Started)) {}
    }
};
TOPPLE_REGISTER_COMPONENT(LateSubscriber)

TEST_F(TouchInput, SubscribingDuringARaiseTakesEffectNextRaise) {
    auto* late = world.CreateObject("Late").AddComponent<LateSubscriber>();
    InputHandler::OnStart.Subscribe(late, &LateSubscriber::Started);
    Play("b..");
    EXPECT_EQ(late->starts, 1);
    Play("b..");
    EXPECT_EQ(late->starts, 3) << "two entries at the second raise";
}

TEST_F(TouchInput, ListsOutliveSceneLoadsAndHandlersAreReplaced) {
    // A subscriber that survives loads keeps hearing touches from each scene's own handler.
    world.Scenes().RegisterScene("Level", [](engine::World& w) {
        w.CreateObject("Input").AddComponent<InputHandler>();
        return true;
    });
    auto& keeper = world.CreateObject("Keeper");
    keeper.keptAcrossLoads = true;
    auto* kept = keeper.AddComponent<TouchJournal>();
    engine::Ref<InputHandler> first = handler;
    Frame();
    world.Scenes().LoadScene("Level");
    Frame();
    handler = nullptr;  // destroyed with the first scene, with the fixture's journal
    journal = nullptr;
    EXPECT_FALSE(first);
    ASSERT_TRUE(InputHandler::instance) << "the new scene's handler took over";
    EXPECT_EQ(Play("b...", kept), "SHRI");
}

} // namespace

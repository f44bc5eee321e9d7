/*
 * Feeds raw finger, mouse and key events straight into an Input and checks the touches and press
 * edges it reports. BeginFrame opens a frame: it drops touches that have ended, clears deltas and
 * edges, and brings out releases held back from the frame before. Events then change the state at
 * once, so queries made between two events already see the first. The mouse shares the touch list
 * with real fingers through a reserved finger id, and several tests pin down which of them wins.
 * The last ones cover wrong arguments, the fallback instance and key names.
 */
#include "engine/platform/Input.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The assertion leaves only this helper, not the calling test, and keeps a bad index away from
// GetTouch, which would log an error. Positions are compared exactly, which works because the
// tests use small whole numbers that floats hold without rounding.
void ExpectTouch(const Input& in, int i, int finger, Vec2 position, Vec2 delta, TouchPhase phase) {
    ASSERT_LT(i, in.TouchCount());
    const Touch& t = in.GetTouch(i);
    EXPECT_EQ(t.fingerId, finger);
    EXPECT_EQ(t.position, position);
    EXPECT_EQ(t.deltaPosition, delta);
    EXPECT_EQ(t.phase, phase);
}

} // namespace

TEST(Input, TouchGoesDownHoldsMovesAndLifts) {
    Input in;
    in.BeginFrame();
    in.FingerDown(3, {100, 200});
    ASSERT_EQ(in.TouchCount(), 1);
    ExpectTouch(in, 0, 3, {100, 200}, {0, 0}, TouchPhase::Began);
    EXPECT_TRUE(in.PrimaryPointerDown());

    // No event is fed here: starting a frame is enough to turn Began into Stationary and to end
    // the pointer's down edge.
    in.BeginFrame();
    ExpectTouch(in, 0, 3, {100, 200}, {0, 0}, TouchPhase::Stationary);
    EXPECT_FALSE(in.PrimaryPointerDown());

    in.BeginFrame();
    in.FingerMove(3, {110, 205});
    in.FingerMove(3, {125, 190}); // several moves in one frame add up to one delta
    // The delta runs from the start of the frame to the latest position: x from 100 to 125 is 25,
    // y from 200 to 190 is -10.
    ExpectTouch(in, 0, 3, {125, 190}, {25, -10}, TouchPhase::Moved);

    in.BeginFrame();
    ExpectTouch(in, 0, 3, {125, 190}, {0, 0}, TouchPhase::Stationary);
    // The up carries a position of its own, so its last 5 pixels still count as movement. The
    // touch stays listed as Ended until the next BeginFrame.
    in.FingerUp(3, {130, 190});
    ExpectTouch(in, 0, 3, {130, 190}, {5, 0}, TouchPhase::Ended);

    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, MovesOnTheDownFrameReportDeltaSinceTheDown) {
    Input in;
    in.BeginFrame();
    in.FingerDown(0, {10, 10});
    in.FingerMove(0, {14, 13});
    // Movement shows in the delta but does not turn the phase into Moved; otherwise code waiting
    // for Began would miss the start of this touch.
    ExpectTouch(in, 0, 0, {14, 13}, {4, 3}, TouchPhase::Began);
}

TEST(Input, TwoFingersKeepTheOrderTheyWentDown) {
    Input in;
    in.BeginFrame();
    // The higher id goes down first, so a list sorted by id would fail this test.
    in.FingerDown(7, {100, 100});
    in.BeginFrame();
    in.FingerDown(2, {500, 500});
    ASSERT_EQ(in.TouchCount(), 2);
    ExpectTouch(in, 0, 7, {100, 100}, {0, 0}, TouchPhase::Stationary);
    ExpectTouch(in, 1, 2, {500, 500}, {0, 0}, TouchPhase::Began);
    EXPECT_FALSE(in.PrimaryPointerDown()) << "only the first touch counts as the primary pointer";

    in.BeginFrame();
    in.FingerMove(2, {520, 500});
    in.FingerUp(7, {100, 100});
    // A lifted finger keeps its place for the rest of the frame, so index 1 still means finger 2.
    // Only after the next BeginFrame does finger 2 move up to index 0.
    ExpectTouch(in, 0, 7, {100, 100}, {0, 0}, TouchPhase::Ended);
    ExpectTouch(in, 1, 2, {520, 500}, {20, 0}, TouchPhase::Moved);

    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 1);
    ExpectTouch(in, 0, 2, {520, 500}, {0, 0}, TouchPhase::Stationary);
    in.FingerMove(7, {0, 0}); // a finger that is gone: ignored
    in.FingerUp(7, {0, 0});
    EXPECT_EQ(in.TouchCount(), 1);
}

TEST(Input, TouchOfASingleFrameIsSeenBeganThenEnded) {
    Input in;
    in.BeginFrame();
    in.FingerDown(0, {40, 50});
    in.FingerMove(0, {42, 50});
    in.FingerUp(0, {45, 50});
    in.FingerMove(0, {99, 99}); // after the up: not this touch's any more
    // The up has already arrived, yet the phase is still Began; the end is held back one frame so
    // that a reader who looks once per frame sees both. The delta is 40 to 45, and the later move
    // to 99 leaves no trace.
    ExpectTouch(in, 0, 0, {45, 50}, {5, 0}, TouchPhase::Began);
    EXPECT_TRUE(in.PrimaryPointerDown());

    in.BeginFrame();
    // Ended appears without any new event. The delta is zero because the movement was already
    // reported on the frame before.
    ExpectTouch(in, 0, 0, {45, 50}, {0, 0}, TouchPhase::Ended);
    EXPECT_FALSE(in.PrimaryPointerDown());

    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, SameFingerDownAgainWithinTheFrameIsANewTouch) {
    Input in;
    in.BeginFrame();
    in.FingerDown(1, {10, 10});
    in.FingerUp(1, {10, 10});
    in.FingerDown(1, {300, 300});
    in.FingerMove(1, {310, 300}); // goes to the newer touch
    // Both touches carry finger id 1, so an id alone does not identify a touch within a frame.
    ASSERT_EQ(in.TouchCount(), 2);
    ExpectTouch(in, 0, 1, {10, 10}, {0, 0}, TouchPhase::Began);
    ExpectTouch(in, 1, 1, {310, 300}, {10, 0}, TouchPhase::Began);

    in.BeginFrame();
    // Only the older touch had its up, so only it ends here; the newer one carries on as a held
    // finger.
    ExpectTouch(in, 0, 1, {10, 10}, {0, 0}, TouchPhase::Ended);
    ExpectTouch(in, 1, 1, {310, 300}, {0, 0}, TouchPhase::Stationary);
}

TEST(Input, MouseActsAsTheFirstTouchWhileTheLeftButtonIsHeld) {
    Input in;
    in.BeginFrame();
    in.MouseMove({5, 5});
    EXPECT_EQ(in.TouchCount(), 0) << "hovering is no touch";
    in.MouseButton(kMouseRight, true, {5, 5});
    EXPECT_EQ(in.TouchCount(), 0) << "only the left button touches";
    // The press starts the touch at its own position, not at the (5, 5) of the earlier hover, so
    // the delta begins at zero.
    in.MouseButton(kMouseLeft, true, {20, 30});
    ExpectTouch(in, 0, kMouseFingerId, {20, 30}, {0, 0}, TouchPhase::Began);
    EXPECT_TRUE(in.PrimaryPointerDown());
    EXPECT_TRUE(in.GetMouseButtonDown(kMouseLeft));

    in.BeginFrame();
    ExpectTouch(in, 0, kMouseFingerId, {20, 30}, {0, 0}, TouchPhase::Stationary);
    in.MouseMove({26, 30});
    ExpectTouch(in, 0, kMouseFingerId, {26, 30}, {6, 0}, TouchPhase::Moved);
    EXPECT_EQ(in.MousePosition(), Vec2(26, 30));

    in.BeginFrame();
    in.MouseButton(kMouseLeft, false, {26, 31});
    // The release point is one pixel below the last move, (26, 30) to (26, 31), and that pixel
    // appears in the delta of the ended touch.
    ExpectTouch(in, 0, kMouseFingerId, {26, 31}, {0, 1}, TouchPhase::Ended);
    EXPECT_TRUE(in.GetMouseButtonUp(kMouseLeft));

    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, MouseClickOfOneFrameIsATouchOfOneFrame) {
    Input in;
    in.BeginFrame();
    in.MouseButton(kMouseLeft, true, {8, 9});
    in.MouseButton(kMouseLeft, false, {8, 9});
    ExpectTouch(in, 0, kMouseFingerId, {8, 9}, {0, 0}, TouchPhase::Began);
    // The button still reads as held although its release has been fed. Its up edge comes on the
    // next frame, in step with the end of the touch.
    EXPECT_TRUE(in.GetMouseButton(kMouseLeft));
    in.BeginFrame();
    ExpectTouch(in, 0, kMouseFingerId, {8, 9}, {0, 0}, TouchPhase::Ended);
    EXPECT_TRUE(in.GetMouseButtonUp(kMouseLeft));
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, RealFingersWinOverTheMouse) {
    Input in;
    // A finger already down: the mouse press makes no touch.
    in.BeginFrame();
    in.FingerDown(4, {1, 1});
    in.MouseButton(kMouseLeft, true, {50, 50});
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 4);
    // The down edge here comes with finger 4, the first touch in the list; the mouse press added
    // no touch of its own.
    EXPECT_TRUE(in.PrimaryPointerDown());
    in.BeginFrame();
    in.FingerUp(4, {1, 1});
    // Releasing a button whose press never made a touch must not create or end one.
    in.MouseButton(kMouseLeft, false, {50, 50});
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);

    // The mouse touching, then a finger: the mouse touch is canceled and does not come back.
    in.MouseButton(kMouseLeft, true, {50, 50});
    in.BeginFrame();
    in.FingerDown(4, {200, 200});
    // The canceled mouse touch is still listed on this frame and keeps index 0, so the finger that
    // replaced it is found at index 1.
    ASSERT_EQ(in.TouchCount(), 2);
    ExpectTouch(in, 0, kMouseFingerId, {50, 50}, {0, 0}, TouchPhase::Canceled);
    ExpectTouch(in, 1, 4, {200, 200}, {0, 0}, TouchPhase::Began);
    in.BeginFrame();
    // The left button is still down at this point, so this move would bring the mouse touch back
    // if being held were enough.
    in.MouseMove({60, 60});
    ASSERT_EQ(in.TouchCount(), 1);
    ExpectTouch(in, 0, 4, {200, 200}, {0, 0}, TouchPhase::Stationary);
}

TEST(Input, MouseAsTouchCanBeSwitchedOff) {
    Input in;
    in.BeginFrame();
    in.MouseButton(kMouseLeft, true, {10, 10});
    ASSERT_EQ(in.TouchCount(), 1);
    // Takes effect in the middle of a press: the running touch is canceled at once instead of
    // waiting for the button to come up.
    in.SetMouseAsTouch(false);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);

    in.BeginFrame();
    // The button has to come up first, since a second press while it is held gives no down edge
    // for the checks below.
    in.MouseButton(kMouseLeft, false, {10, 10});
    in.BeginFrame();
    in.MouseButton(kMouseLeft, true, {10, 10});
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_TRUE(in.GetMouseButtonDown(kMouseLeft));
    EXPECT_TRUE(in.PrimaryPointerDown()) << "the left button still counts as the primary pointer";
}

// Keys and mouse buttons share the press rules; each case is a list of frames, each frame a string of
// events ('d' down, 'u' up) and the expected down/held/up edges seen after it.
TEST(Input, PressEdgesOfKeysAndButtons) {
    struct Frame {
        const char* events;
        bool down, held, up;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // Two cases are easy to get wrong. "ud" on a held key reports down, held and up together,
    // while "dud" on a free one reports no up at all: the key was up before the frame and is down
    // after it, so the release in between is dropped.
    const Case cases[] = {
        {"held over frames", {{"d", 1, 1, 0}, {"", 0, 1, 0}, {"", 0, 1, 0}, {"u", 0, 0, 1}, {"", 0, 0, 0}}},
        {"released in its own frame", {{"du", 1, 1, 0}, {"", 0, 0, 1}, {"", 0, 0, 0}}},
        {"repeat while held", {{"d", 1, 1, 0}, {"d", 0, 1, 0}, {"u", 0, 0, 1}}},
        {"up then down again", {{"d", 1, 1, 0}, {"ud", 1, 1, 1}, {"", 0, 1, 0}}},
        {"down, up, down in a frame", {{"dud", 1, 1, 0}, {"", 0, 1, 0}, {"u", 0, 0, 1}}},
        {"up without down", {{"u", 0, 0, 0}, {"", 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        // A new Input for each case, because "up then down again" finishes with the key still held
        // and would spoil the case after it.
        Input in;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            const Frame& frame = c.frames[f];
            in.BeginFrame();
            for (const char* e = frame.events; *e; ++e) {
                in.KeyEvent(Key::W, *e == 'd');
                // The right button makes no touch, so these edges are checked without the mouse
                // acting as a finger.
                in.MouseButton(kMouseRight, *e == 'd', {0, 0});
            }
            SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(f));
            EXPECT_EQ(in.GetKeyDown(Key::W), frame.down);
            EXPECT_EQ(in.GetKey(Key::W), frame.held);
            EXPECT_EQ(in.GetKeyUp(Key::W), frame.up);
            EXPECT_EQ(in.GetMouseButtonDown(kMouseRight), frame.down);
            EXPECT_EQ(in.GetMouseButton(kMouseRight), frame.held);
            EXPECT_EQ(in.GetMouseButtonUp(kMouseRight), frame.up);
            EXPECT_FALSE(in.GetKey(Key::F)) << "keys are independent";
        }
    }
}

TEST(Input, CancelAllEndsTouchesAndReleasesPresses) {
    Input in;
    in.BeginFrame();
    in.FingerDown(0, {1, 1});
    in.KeyEvent(Key::Space, true);
    in.MouseButton(kMouseMiddle, true, {0, 0});
    // The presses are a frame old when they are canceled, so their up edges show at once, as after
    // an ordinary release.
    in.BeginFrame();
    in.CancelAll();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(in.GetKeyUp(Key::Space));
    EXPECT_FALSE(in.GetKey(Key::Space));
    EXPECT_TRUE(in.GetMouseButtonUp(kMouseMiddle));
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
    // The release made by CancelAll is an ordinary edge and lasts one frame.
    EXPECT_FALSE(in.GetKeyUp(Key::Space));
}

TEST(Input, MisuseLogsOneLineAndGivesASafeResult) {
    Input in;
    LogCapture log;
    const Touch& none = in.GetTouch(0);
    // An index outside the list still gives a reference to a touch, in the Canceled phase, so a
    // caller that reads it does not take it for a running one.
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TouchCount()"));

    EXPECT_FALSE(in.GetMouseButton(9));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "kMouseLeft"));

    in.SetScreenSize(0, 960);
    // One bad dimension rejects the whole call: the valid 960 is not taken over either, and the
    // size stays at 1080 by 1920.
    EXPECT_EQ(in.ScreenSize(), Vec2(1080, 1920));
    in.SetScreenSize(540, 960);
    EXPECT_EQ(in.ScreenSize(), Vec2(540, 960));

    // This id is reserved for the mouse, so a finger using it is refused; otherwise the two could
    // not be told apart.
    in.FingerDown(kMouseFingerId, {1, 1});
    EXPECT_EQ(in.TouchCount(), 0);
    // One error for each misuse so far: the touch index, the button number, the screen size and
    // the finger id. The insets come after this count and are not part of it.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);

    // Safe-area insets from a page's style can be anything; what cannot be an inset counts as none.
    in.SetSafeAreaInsets({-5, 44, std::nanf(""), INFINITY});
    // Each inset is judged alone: the negative, NaN and infinite ones become 0 while the 44 is
    // kept.
    EXPECT_EQ(in.SafeAreaInsets(), Vec4(0, 44, 0, 0));
}

TEST(Input, CurrentInputFallsBackToAnIdleInstance) {
    World world;
    Input mine;
    SetInput(world, &mine);
    EXPECT_EQ(&CurrentInput(), &mine);
    // Passing null detaches the instance. Here that must happen before the test ends, since mine
    // is destroyed before world.
    SetInput(world, nullptr);
    EXPECT_NE(&CurrentInput(), &mine);
    // The fallback is a real Input without touches, so callers can query CurrentInput without a
    // null check.
    EXPECT_EQ(CurrentInput().TouchCount(), 0);
}

TEST(Input, KeyNamesReadBackCaseInsensitively) {
    // Every key must survive the trip to its name and back, so two keys sharing one name would
    // fail here.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(k))), static_cast<Key>(k)) << KeyName(static_cast<Key>(k));
    EXPECT_EQ(KeyFromName("w"), Key::W);
    EXPECT_EQ(KeyFromName("7"), Key::Num7);
    EXPECT_EQ(KeyFromName("f12"), Key::F12);
    EXPECT_EQ(KeyFromName("backquote"), Key::Backquote);
    // A name outside the set gives an empty optional instead of some default key, which lets
    // callers report it.
    EXPECT_EQ(KeyFromName("Enter"), std::nullopt);
}

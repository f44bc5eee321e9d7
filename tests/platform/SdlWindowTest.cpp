// The SDL window under the offscreen driver: its GL context, and events turned into input in pixels, y up.
#include "engine/platform/Input.h"
#include "engine/platform/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// One window serves the whole suite, while googletest builds a new fixture, and so a new Input,
// for each test. SDL's event queue is shared by the process, which is why SetUp drains it before a
// test pushes its own events.
class SdlWindowTest : public ::testing::Test {
protected:
    // Runs once, before the first test. A failure here is only remembered; SetUp then turns it
    // into a skip of each test, with the reason shown.
    static void SetUpTestSuite() {
        std::string error;
        window_ = SdlWindow::Create({.title = "window test", .width = 300, .height = 200, .vsync = false, .hidden = true}, &error)
                      .release(); // kept to the end of the process: closing SDL video unloads the GL driver
        if (!window_) reason_ = error;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << reason_ << " (run with SDL_VIDEODRIVER=offscreen)";
        window_->PumpEvents(nullptr); // drop whatever the window's creation queued
        input.BeginFrame();
    }

    // The event is taken by value so the timestamp can be filled in without touching the caller's
    // copy. SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it. A
    // failed ASSERT leaves this helper alone, and the calling test runs on.
    static void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top left. The default
    // touch id of 1 stands for a real device, as opposed to SDL's reserved ids for synthesised
    // events.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(window_->Handle());
        Push(e);
    }

    static SdlWindow* window_;
    static std::string reason_;
    Input input;
};

SdlWindow* SdlWindowTest::window_ = nullptr;
std::string SdlWindowTest::reason_;

TEST_F(SdlWindowTest, OpensAGlContextOfTheRequestedSize) {
    EXPECT_EQ(window_->DrawableSize(), Vec2(300, 200));
    // epoxy reports the version as ten times the major plus the minor, so 30 means OpenGL 3.0.
    EXPECT_GE(epoxy_gl_version(), 30);
    EXPECT_NE(window_->ContextDescription().find("OpenGL"), std::string::npos);
    window_->PumpEvents(&input);
    EXPECT_EQ(input.ScreenSize(), Vec2(300, 200)); // the input learns the drawable size on the first pump
}

TEST_F(SdlWindowTest, TouchesBecomePixelsWithTheOriginBottomLeftAndSmallFingerIds) {
    // On the 300 x 200 window, 0.25 across is 75 pixels, and 0.1 down from the top is 0.9 * 200 =
    // 180 up from the bottom. SDL's large ids become 0 and 1 in the order the fingers land.
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.1f);
    Finger(SDL_FINGERDOWN, 4242, 0.5f, 0.5f);
    window_->PumpEvents(&input);
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(75, 180));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);

    input.BeginFrame();
    // Both events arrive in one pump. The touch has to end with the last position, (150, 150), and
    // the phase Ended rather than Moved.
    Finger(SDL_FINGERMOTION, 9001, 0.5f, 0.25f);
    Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f);
    window_->PumpEvents(&input);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(150, 150));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);

    // The freed id is handed out again.
    input.BeginFrame();
    // Finger 4242 is still down and holds id 1, so the new finger should get 0. The loop below
    // searches for it, since its place in the list is not part of the promise.
    Finger(SDL_FINGERDOWN, 7, 0.1f, 0.9f);
    window_->PumpEvents(&input);
    bool reused = false;
    for (const Touch& t : input.Touches()) reused |= t.fingerId == 0 && t.phase == TouchPhase::Began;
    EXPECT_TRUE(reused);
}

TEST_F(SdlWindowTest, MouseAndKeysReachTheInputAndCopiesOfTouchesDoNot) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = 30;
    // 50 pixels from the top of a window 200 high is 150 from the bottom.
    down.button.y = 50;
    Push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    key.key.state = SDL_PRESSED;
    Push(key);
    window_->PumpEvents(&input);
    EXPECT_TRUE(input.GetMouseButtonDown(kMouseLeft));
    EXPECT_EQ(input.MousePosition(), Vec2(30, 150));
    EXPECT_TRUE(input.GetKeyDown(Key::W));

    input.BeginFrame();
    // The copy keeps the button and position of the real press, so only the which field tells the
    // input that this release came from a finger.
    SDL_Event copy = down;
    copy.type = SDL_MOUSEBUTTONUP;
    copy.button.which = SDL_TOUCH_MOUSEID; // what SDL makes of a finger on a touch screen
    Push(copy);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID); // what it makes of the mouse
    window_->PumpEvents(&input);
    EXPECT_TRUE(input.GetMouseButton(kMouseLeft)) << "a synthesised release must not lift the real button";
    // The mouse may show up as a touch of its own, under kMouseFingerId. Any other id would mean
    // the synthesised finger got through. An empty list passes too.
    for (const Touch& t : input.Touches()) EXPECT_EQ(t.fingerId, kMouseFingerId);
}

TEST_F(SdlWindowTest, WindowEventsAreReportedAndFocusLossCancelsTouches) {
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    window_->PumpEvents(&input);
    ASSERT_EQ(input.TouchCount(), 1);

    input.BeginFrame();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    WindowEvents ev = window_->PumpEvents(&input);
    EXPECT_TRUE(ev.focusLost);
    EXPECT_TRUE(ev.hidden);
    EXPECT_FALSE(ev.quit);
    // The cancelled touch must still be listed in this frame, or game code would see it vanish
    // without learning that it was cancelled.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);

    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Window(SDL_WINDOWEVENT_RESTORED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // The flags are read from this pump's own return value, so the loss reported by the earlier
    // pump does not matter here.
    ev = window_->PumpEvents(&input);
    EXPECT_TRUE(ev.focusGained);
    EXPECT_TRUE(ev.shown);
    EXPECT_TRUE(ev.quit);
}

} // namespace
} // namespace engine

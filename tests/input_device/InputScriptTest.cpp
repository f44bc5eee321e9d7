/*
 * Parses small scripts of touch and key commands and plays them into an Input, checking both the
 * event list and what a game would read on each frame. Text goes through InputScript::Parse or
 * LoadFile, which return a script together with its errors; a ScriptedInputSource then feeds that
 * script to the Input at given times. Each played frame must call BeginFrame first, then Feed with
 * the frame's time and length, and only then read touches and keys. The playback tests mostly use
 * 0.1 s frames, so frame n stands for n tenths of a second.
 */
#include "engine/platform/InputScript.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using Kind = ScriptEvent::Kind;

namespace {

// A parse error fails the test without stopping it, since EXPECT_TRUE carries on: the caller still
// gets the lines that parsed, and ErrorText shows why the rest did not.
InputScript ParseOk(const char* text) {
    auto parsed = InputScript::Parse(text);
    EXPECT_TRUE(parsed.Ok()) << parsed.ErrorText();
    return parsed.script;
}

// What the game sees of the first touch and of key W on one frame.
struct Seen {
    float time;
    int touches;
    Vec2 position;
    Vec2 delta;
    // Stays Canceled on a frame without a touch, so an empty frame cannot pass for Began,
    // Stationary or Ended.
    TouchPhase phase;
    bool keyDown, keyHeld, keyUp;
};

// Plays a script at a fixed frame time, as the headless loop does, from time 0.
std::vector<Seen> Play(const char* text, int frames, float dt = 0.1f, Vec2 screen = {1000, 2000}) {
    ScriptedInputSource source(ParseOk(text));
    Input in;
    in.SetScreenSize(screen.x, screen.y);
    std::vector<Seen> seen;
    for (int f = 0; f < frames; ++f) {
        // Multiplying rather than adding up dt keeps rounding errors from growing over long plays,
        // so frame indexes in the tests match script times.
        float t = f * dt;
        // BeginFrame has to come before Feed: it ends the previous frame's down and up edges and
        // drops ended touches, and would do the same to events fed before it.
        in.BeginFrame();
        source.Feed(in, t, dt);
        Seen s{t, in.TouchCount(), {}, {}, TouchPhase::Canceled, in.GetKeyDown(Key::W), in.GetKey(Key::W),
               in.GetKeyUp(Key::W)};
        if (in.TouchCount() > 0) {
            s.position = in.GetTouch(0).position;
            s.delta = in.GetTouch(0).deltaPosition;
            s.phase = in.GetTouch(0).phase;
        }
        seen.push_back(s);
    }
    return seen;
}

// Percentages and moves spread over time go through float arithmetic, so positions are compared
// within a thousandth of a pixel, not exactly.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

} // namespace

TEST(InputScript, ParsesEveryCommandSortedByTime) {
    InputScript s = ParseOk(R"(# a comment line
        1.0 key W           # press and release
        0.5 down 540 960
        0.6 move 50% 25% over 0.2

        0.9 up
        hold 2 3 10 20 finger 1
        1.2 keydown space
        1.2 keyup Space
        0.5 tap 1 2 finger 2
    )");
    const auto& e = s.Events();
    // The nine events come from eight commands: the hold line becomes a Down at 2 s and an Up at 3
    // s, which sort to the end although the line stands before the 1.2 s and 0.5 s ones.
    const Kind kinds[] = {Kind::Down, Kind::Tap, Kind::Move, Kind::Up, Kind::KeyPress,
                          Kind::KeyDown, Kind::KeyUp, Kind::Down, Kind::Up};
    ASSERT_EQ(e.size(), std::size(kinds));
    for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].kind, kinds[i]) << "event " << i;

    EXPECT_EQ(e[0].line, 3) << "equal times keep the order of the text";
    EXPECT_EQ(e[1].finger, 2);
    EXPECT_FLOAT_EQ(e[2].duration, 0.2f);
    EXPECT_TRUE(e[2].x.percent);
    // A percentage is taken of the length passed to Resolve: 50% of 1080 is 540, and 25% of 1920
    // is 480. A plain number ignores that length, so the hold's x stays 10 further down.
    EXPECT_FLOAT_EQ(e[2].x.Resolve(1080), 540);
    EXPECT_FLOAT_EQ(e[2].y.Resolve(1920), 480);
    // An up without coordinates is marked as such, so that playback can lift the finger wherever
    // it is by then.
    EXPECT_FALSE(e[3].hasPosition);
    EXPECT_EQ(e[5].key, Key::Space);
    EXPECT_EQ(e[7].finger, 1);
    EXPECT_FLOAT_EQ(e[7].x.Resolve(1080), 10);
    EXPECT_FLOAT_EQ(e[8].time, 3);
    EXPECT_FLOAT_EQ(s.Duration(), 3);
}

TEST(InputScript, BadLinesAreReportedWithTheirLineNumbers) {
    const char* text =
        "0.1 down 10 10\n"           // 1 ok
        "0.2 jump 1 2\n"             // 2
        "soon down 1 2\n"            // 3
        "0.3 move 5\n"               // 4
        "0.3 move 5 5 over -1\n"     // 5
        "0.4 key Enter\n"            // 6
        "hold 5 1\n"                 // 7
        "0.5 down 1 2 finger x\n"    // 8
        "0.5 up 1 2 3\n"             // 9
        "0.6 tap 1 2% sideways\n"    // 10
        "0.7 down 3 3\n"             // 11: finger 0 is still down from line 1
        "0.8 up\n"                   // 12 ok
        "0.9 up\n"                   // 13: nothing down
        "1.0 keyup W\n"              // 14: never pressed
        "1.1\n"                      // 15
        "0.05 move 1 1\n";           // 16: before the down of line 1
    struct Expected {
        int line;
        const char* fragment;
    };
    const Expected expected[] = {
        {2, "unknown command 'jump'"}, {3, "got 'soon'"}, {4, "missing y"}, {5, "got '-1'"},
        {6, "unknown key 'Enter'"}, {7, "cannot end"}, {8, "finger number"}, {9, "unexpected '3'"},
        {10, "unexpected 'sideways'"}, {11, "already down"}, {13, "is not down"}, {14, "key W is not down"},
        {15, "missing command"}, {16, "finger 0 is not down at 0.05 s"},
    };
    auto parsed = InputScript::Parse(text, "taps.input");
    // A hard stop, because the loop below indexes both lists by the same counter and would run
    // past the shorter one.
    ASSERT_EQ(parsed.errors.size(), std::size(expected)) << parsed.ErrorText();
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(parsed.errors[i].line, expected[i].line) << parsed.errors[i].message;
        EXPECT_NE(parsed.errors[i].message.find(expected[i].fragment), std::string::npos)
            << "line " << expected[i].line << ": " << parsed.errors[i].message;
    }
    // Fifteen characters cover the source name, the line number and the first letter of the
    // message, which pins the name:line: message form.
    EXPECT_EQ(parsed.ErrorText().substr(0, 15), "taps.input:2: u");
    EXPECT_EQ(parsed.script.Events().size(), 2u) << "the good lines stay: line 1 and line 12";
}

TEST(InputScript, LoadsFromAFile) {
    std::string path = testing::TempDir() + "input_script_test.input";
    {
        // The inner scope closes the stream, so the text is flushed to disk before LoadFile opens
        // it.
        std::ofstream f(path);
        f << "0.5 tap 1 2\n0.7 bogus\n";
    }
    auto parsed = InputScript::LoadFile(path);
    EXPECT_EQ(parsed.script.Events().size(), 1u);
    EXPECT_EQ(parsed.ErrorText(), path + ":2: unknown command 'bogus' (expected down, move, up, tap, key, "
                                         "keydown, keyup, or a line starting with hold)");
    // Deleting the file here also sets up the next case, which loads the same path and must find
    // nothing.
    std::remove(path.c_str());

    auto missing = InputScript::LoadFile(path);
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].line, 0);
    EXPECT_EQ(missing.ErrorText().find(path + ": cannot open"), 0u);
}

// Only a regular file of bounded size is read as a script; anything else is one error about the whole source,
// at once (a FIFO must not wait for a writer, a device must not be read for ever).
TEST(InputScript, OnlyRegularFilesAreRead) {
    const std::string dir = testing::TempDir() + "input_script_sources";
    // Leftovers of an interrupted run would make mkfifo fail, because it refuses a path that
    // already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder");
    ASSERT_EQ(::mkfifo((dir + "/fifo.input").c_str(), 0644), 0);
    std::ofstream(dir + "/big.input") << "";
    // One byte over the limit is the smallest size that must be refused. Resizing gets there
    // without writing the content out.
    std::filesystem::resize_file(dir + "/big.input", InputScript::kMaxFileBytes + 1);
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {dir + "/folder", "is a directory, not a file; an input script is a text file"},
        {dir + "/fifo.input", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {dir + "/big.input", "is larger than 8 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto parsed = InputScript::LoadFile(c.path);
        EXPECT_FALSE(parsed.Ok());
        ASSERT_EQ(parsed.errors.size(), 1u);
        EXPECT_EQ(parsed.errors[0].line, 0);
        // Position 0 makes this a prefix check, so a message may go on after the expected words.
        EXPECT_EQ(parsed.ErrorText().find(c.path + ": " + c.message), 0u) << parsed.ErrorText();
        EXPECT_TRUE(parsed.script.Events().empty());
    }
    std::filesystem::remove_all(dir);
}

TEST(InputScript, PlaysDownMoveAndUpFrameByFrame) {
    // The down falls on frame 2, the move runs from frame 3 to frame 7, and the up falls on frame
    // 9. Twelve frames leave room to see the touch disappear.
    auto seen = Play("0.2 down 100 200\n"
                     "0.3 move 300 600 over 0.4\n"
                     "0.9 up\n",
                     12);
    EXPECT_EQ(seen[1].touches, 0);
    EXPECT_EQ(seen[2].phase, TouchPhase::Began);
    ExpectNear(seen[2].position, {100, 200});
    EXPECT_EQ(seen[3].phase, TouchPhase::Stationary) << "a move starts where the finger is, at its start time";
    // Linear over 0.4 s: a quarter of (200, 400) per 0.1 s frame.
    for (int f = 4; f <= 7; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(seen[f].phase, TouchPhase::Moved);
        ExpectNear(seen[f].delta, {50, 100});
        // At frame 5, for example, two quarters are done: (100, 200) plus 2 times (50, 100) is
        // (200, 400).
        ExpectNear(seen[f].position, Vec2(100, 200) + float(f - 3) * Vec2(50, 100));
    }
    EXPECT_EQ(seen[8].phase, TouchPhase::Stationary);
    EXPECT_EQ(seen[9].phase, TouchPhase::Ended);
    ExpectNear(seen[9].position, {300, 600});
    EXPECT_EQ(seen[10].touches, 0);
}

TEST(InputScript, TwoFingersAndPercentCoordinates) {
    // A command without a finger number means finger 0, so the first down and the later lines
    // naming finger 0 act on the same touch.
    ScriptedInputSource source(ParseOk("0 down 10% 10%\n"
                                       "0.1 down 90% 90% finger 1\n"
                                       "0.2 move 20% 10% finger 0\n"
                                       "0.3 up finger 0\n"
                                       "0.4 up 50% 50% finger 1\n"));
    Input in;
    in.SetScreenSize(500, 1000);
    auto frame = [&](float t) {
        in.BeginFrame();
        source.Feed(in, t, 0.1f);
    };
    frame(0);
    frame(0.1f);
    ASSERT_EQ(in.TouchCount(), 2);
    EXPECT_EQ(in.GetTouch(1).fingerId, 1);
    ExpectNear(in.GetTouch(1).position, {450, 900});
    frame(0.2f);
    // Without "over" the move happens in a single frame: 10% to 20% of a 500-pixel width is 50 to
    // 100, a delta of 50.
    ExpectNear(in.GetTouch(0).deltaPosition, {50, 0});
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Stationary);
    frame(0.3f);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    frame(0.4f);
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    // The up brings its own position, 50% of 500 by 1000, which replaces the (450, 900) where the
    // finger was resting.
    ExpectNear(in.GetTouch(0).position, {250, 500});
    frame(0.5f);
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_TRUE(source.Finished());
}

TEST(InputScript, TapAndKeyPressLastOneFrame) {
    auto seen = Play("0.1 tap 40 50\n0.1 key W\n0.3 keydown W\n0.5 keyup W\n", 8);
    EXPECT_EQ(seen[1].phase, TouchPhase::Began);
    EXPECT_EQ(seen[2].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[3].touches, 0);

    // One entry per frame. The press at 0.1 s is down and held on frame 1 and up on frame 2; the
    // keydown at 0.3 s stays held through frame 4, and on frame 5 the key is up and no longer
    // held.
    const bool down[] = {0, 1, 0, 1, 0, 0, 0, 0};
    const bool held[] = {0, 1, 0, 1, 1, 0, 0, 0};
    const bool up[] = {0, 0, 1, 0, 0, 1, 0, 0};
    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(seen[f].keyDown, down[f]);
        EXPECT_EQ(seen[f].keyHeld, held[f]);
        EXPECT_EQ(seen[f].keyUp, up[f]);
    }
}

TEST(InputScript, HoldTouchesTheScreenCentreFromStartToEnd) {
    // With no coordinates given, the touch goes to the middle of the 540 by 960 screen, (270,
    // 480). The end at 5 s is frame 50, so 53 frames reach past the release.
    auto seen = Play("hold 0 5\n", 53, 0.1f, {540, 960});
    for (int f = 0; f < 50; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(seen[f].touches, 1);
        EXPECT_EQ(seen[f].phase, f == 0 ? TouchPhase::Began : TouchPhase::Stationary);
        ExpectNear(seen[f].position, {270, 480});
    }
    EXPECT_EQ(seen[50].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[51].touches, 0);
}

// The dividing line between frames 2 and 3 lies at 0.25 s, half a frame after 0.2, and the two
// times are chosen just either side of it.
TEST(InputScript, EventsLandOnTheNearestFrame) {
    // Frames every 0.1 s: 0.24 is nearest the frame at 0.2, 0.26 the frame at 0.3.
    auto early = Play("0.24 tap 1 1\n", 5);
    EXPECT_EQ(early[2].phase, TouchPhase::Began);
    auto late = Play("0.26 tap 1 1\n", 5);
    EXPECT_EQ(late[2].touches, 0);
    EXPECT_EQ(late[3].phase, TouchPhase::Began);

    // Accumulated frame times drift below the exact value; the event still lands on its own frame.
    ScriptedInputSource source(ParseOk("1 tap 1 1\n"));
    Input in;
    float t = 0;
    int frame = 0;
    // The limit of 100 frames turns an event that never fires into a failed count instead of an
    // endless loop.
    while (in.TouchCount() == 0 && frame < 100) {
        in.BeginFrame();
        source.Feed(in, t, 1.0f / 60);
        t += 1.0f / 60;
        ++frame;
    }
    // The first frame is at time 0, so the one at 1 s is number 61. Comparing times without
    // tolerance could push the tap to frame 62.
    EXPECT_EQ(frame, 61);
}

// The command line: good arguments parse, bad ones give one clear message.
#include "app/common/Options.h"

#include <gtest/gtest.h>

// The vector holds arguments only, with no program name in front, so parsing starts at its first
// element. Every option that takes a value is given it as the next element, which is how "Level 2"
// keeps its space.
TEST(Options, HeadlessContractParses) {
    auto r = app::ParseOptions(std::vector<std::string>{"--headless", "--level", "3", "--hold", "0:end", "--dt", "0.02",
                                                        "--seed", "7", "--data-dir", "/tmp/x", "--report", "r.json",
                                                        "--scene", "Level 2", "--seconds", "12.5", "--size", "1080x1920"});
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.level, 3);
    EXPECT_TRUE(o.hold);
    EXPECT_EQ(o.holdFrom, 0);
    // -1 is how the open end is stored: "0:end" becomes holdFrom 0 and holdTo -1, so code that
    // reads holdTo must not take it for a time.
    EXPECT_EQ(o.holdTo, -1);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.scene, "Level 2");
    EXPECT_FLOAT_EQ(o.seconds, 12.5f);
    EXPECT_EQ(o.width, 1080);
}

// --levels and --reaction both depend on --autoplay here; the table of bad arguments below holds
// the rows where each is refused without it.
TEST(Options, TheBotsReactionTimeParses) {
    auto r = app::ParseOptions(std::vector<std::string>{"--headless", "--autoplay", "--levels", "4", "--reaction", "0.1"});
    ASSERT_EQ(r.error, "");
    EXPECT_FLOAT_EQ(r.options.reaction, 0.1f);
    EXPECT_EQ(r.options.levels, 4);
}

TEST(Options, BadArgumentsNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is only a fragment of the expected error. Some values are refused for their
    // size, not their form: 1e-30 is positive and 2147483647 fits an int, yet both fail. In the
    // --scene row the following "--level" must not be swallowed as the scene's name.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown argument '--frobnicate'"},
        {{"--headless", "--level", "0"}, "--level needs a level number from 1"},
        {{"--headless", "--level", "two"}, "--level needs a level number"},
        {{"--headless", "--level"}, "--level needs"},
        {{"--headless", "--hold", "5:2"}, "T1 after T0"},
        {{"--headless", "--hold", "5"}, "--hold needs T0:T1"},
        {{"--headless", "--dt", "0"}, "--dt needs"},
        {{"--headless", "--seconds", "-1"}, "--seconds needs a positive number"},
        {{"--headless", "--seed", "-4"}, "--seed needs"},
        {{"--headless", "--size", "10x10"}, "--size needs"},
        {{"--report", "r.json"}, "need --headless"},
        {{"--headless", "--scene", "--level"}, "--scene needs"},
        {{"--headless", "--input", ""}, "--input needs"},
        {{"--headless", "--dt", "1e-30"}, "--dt needs"},
        {{"--headless", "--seconds", "1e30"}, "--seconds needs"},
        {{"--headless", "--level", "2147483647"}, "--level needs"},
        {{"--levels", "3"}, "--levels needs --autoplay"},
        {{"--bot"}, "need --headless"},
        {{"--record-input", "l.input"}, "need --headless"},
        {{"--headless", "--record-input"}, "--record-input needs a file"},
        {{"--headless", "--bot", "--hold", "0:end"}, "give one"},
        {{"--headless", "--bot", "--autoplay"}, "give one"},
        {{"--headless", "--reaction", "0.1"}, "--reaction needs --bot or --autoplay"},
        {{"--headless", "--bot", "--reaction", "-0.1"}, "--reaction needs a time"},
        {{"--headless", "--bot", "--reaction", "2"}, "--reaction needs a time"},
    };
    for (const auto& c : cases) {
        auto r = app::ParseOptions(c.args);
        // An empty error contains none of the fragments, so a bad argument that is accepted fails
        // here too. EXPECT lets the remaining rows run.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << "args[0]=" << c.args[0] << " error: " << r.error;
    }
}

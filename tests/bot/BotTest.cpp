// The shipped game played headless, as a player would: the timing bot's recorded input wins every level of
// the build list within 90 game seconds, while a finger held from the start wins only the first levels; a run
// from the start-up scene through two wins leaves its progress in the data folder for the next start of the
// program; an untouched level waits in READY; the content passes the checker.
#include "app/common/GameApp.h"
#include "engine/content/ContentCheck.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/services/Preferences.h"
#include "src/game/LevelManager.h"
#include "src/gameplay/LevelFlow.h"
#include "tests/services/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kLevelTimeLimit = 90;  // game seconds a level may take to be won

std::vector<std::string> BuildList() {
    std::ifstream in(std::string(TOPPLE_CONTENT_DIR) + "/project.json");
    return nlohmann::json::parse(in).at("scenes").get<std::vector<std::string>>();
}

// The level numbers that have a scene of their own: every entry of the build list after the start-up scene.
std::vector<int> ShippedLevels() {
    std::vector<int> levels;
    for (int i = 1; i < int(BuildList().size()); ++i) levels.push_back(i);
    return levels;
}

app::Options Headless(const std::string& dataDir) {
    app::Options o;
    o.headless = true;
    o.dt = 1.0f / 30;
    o.seed = engine::Random::kDefaultSeed;  // each run as a fresh process would play it
    o.dataDir = dataDir;
    o.contentDir = TOPPLE_CONTENT_DIR;
    return o;
}

// Lines at warning level and above from a run's report, one per line, for failure messages.
std::string Problems(const nlohmann::json& report) {
    std::string out;
    for (const auto& line : report.at("log"))
        if (line.at("level") != "info") out += line.at("level").get<std::string>() + ": " + line.at("text").get<std::string>() + "\n";
    return out;
}

std::vector<std::string> Events(const nlohmann::json& report) {
    std::vector<std::string> out;
    for (const auto& a : report.at("analytics")) {
        std::string e = a.at("event").get<std::string>() + " " + a.at("level").get<std::string>();
        if (a.contains("completed")) e += a.at("completed").get<bool>() ? " won" : " failed";
        out.push_back(e);
    }
    return out;
}

// The game's info lines (one per fired guy, among others) would bury the test's own output.
struct QuietLog : ::testing::Test {
    QuietLog() { engine::Log::SetStderrLevel(engine::LogLevel::Warning); }
    ~QuietLog() override { engine::Log::SetStderrLevel(engine::LogLevel::Info); }
};

// What a finger held from the start of each shipped level comes to: the first three levels teach and are won
// by any hold; from level 4 on, hazards that sweep the firing line waste the guys fired at the wrong moment.
// The README's table of levels shows the same outcomes.
struct HoldOutcome {
    int level;
    const char* outcome;
};
constexpr HoldOutcome kHeldFinger[] = {
    {1, "won"},    {2, "won"},    {3, "won"},    {4, "failed"}, {5, "failed"},
    {6, "failed"}, {7, "failed"}, {8, "failed"}, {9, "failed"}, {10, "failed"},
};

std::string ScriptPath(int level) {
    return std::string(TOPPLE_SOURCE_DIR) + "/tests/bot/scripts/level-" + std::to_string(level) + ".input";
}

// Plays one level to its end and checks what every finished level must show.
nlohmann::json PlayLevel(int level, app::Options o) {
    o.level = level;
    app::GameApp game(o);
    if (!game.Setup()) return {};
    size_t platforms = 0;
    while (!game.Finished()) {
        game.Frame();
        if (auto* flow = game::LevelFlow::singleton.Get()) platforms = flow->platforms.size();
    }
    nlohmann::json r = game.Report();
    EXPECT_EQ(r.at("scene"), BuildList().at(size_t(level)));
    EXPECT_GE(platforms, 3u) << "a level has at least three platforms";
    EXPECT_NE(r.value("outcome", "undecided"), "undecided") << "no outcome within the run";
    EXPECT_EQ(Problems(r), "");
    r["recordedInput"] = game.RecordedInput();
    return r;
}

std::string Stalled(const nlohmann::json& r) {
    return "gave up at platform " + std::to_string(r.value("platformIndex", -1)) + " with " +
           std::to_string(r.value("towerPieces", -1)) + " tower pieces and " + std::to_string(r.value("bosses", -1)) +
           " bosses standing\n" + Problems(r);
}

struct TimedLevel : QuietLog, ::testing::WithParamInterface<int> {};

TEST_P(TimedLevel, TheTimingBotsRecordedInputWinsIt) {
    engine::testing::TempDir dir;
    app::Options o = Headless(dir.Path().string());
    o.inputFile = ScriptPath(GetParam());
    const nlohmann::json r = PlayLevel(GetParam(), o);
    ASSERT_FALSE(r.is_null()) << "the script " << o.inputFile << " could not be played";
    ASSERT_EQ(r.value("outcome", ""), "won") << Stalled(r)
        << "(the scripts follow the levels and the game to the frame; `make bot-scripts` records them again)";
    EXPECT_LE(r.at("decidedAtSeconds").get<double>(), kLevelTimeLimit);
    EXPECT_GT(r.at("guysLeft").get<int>(), 0);
    EXPECT_EQ(r.at("preferences").at("level"), GetParam() + 1) << "the win is stored";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, TimedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

using HeldFinger = QuietLog;

TEST_F(HeldFinger, WinsTheFirstLevelsAndLosesTheRest) {
    ASSERT_EQ(std::size(kHeldFinger), ShippedLevels().size()) << "every shipped level has its expected outcome";
    for (const HoldOutcome& k : kHeldFinger) {
        SCOPED_TRACE("level " + std::to_string(k.level));
        engine::testing::TempDir dir;
        app::Options o = Headless(dir.Path().string());
        o.hold = true;
        o.holdFrom = 0;
        const nlohmann::json r = PlayLevel(k.level, o);
        ASSERT_FALSE(r.is_null());
        EXPECT_EQ(r.value("outcome", ""), k.outcome) << Stalled(r);
        if (r.value("outcome", "") == "won") {
            EXPECT_LE(r.at("decidedAtSeconds").get<double>(), kLevelTimeLimit);
        } else {
            EXPECT_EQ(r.at("guysLeft"), 0) << "a failure comes only when no guy is left";
        }
    }
}

// Not run by default: `make bot-scripts` runs it to record the scripts above again after a level or the game
// changes, and prints the rows of the README's table of levels.
TEST_F(HeldFinger, DISABLED_RecordTheTimingBotsScripts) {
    std::printf("| level | held from the start | timing bot |\n|---|---|---|\n");
    for (const HoldOutcome& k : kHeldFinger) {
        engine::testing::TempDir dir;
        app::Options o = Headless(dir.Path().string());
        o.bot = true;
        const nlohmann::json bot = PlayLevel(k.level, o);
        ASSERT_EQ(bot.value("outcome", ""), "won") << "level " << k.level << ": " << Stalled(bot);
        std::ofstream(ScriptPath(k.level)) << bot.at("recordedInput").get<std::string>();
        app::Options h = Headless(dir.Path().string());
        h.hold = true;
        const nlohmann::json held = PlayLevel(k.level, h);
        auto cell = [](const nlohmann::json& r) {
            char text[96];
            std::snprintf(text, sizeof text, "%s in %.1f s, %d guys left", r.value("outcome", "").c_str(),
                          r.value("decidedAtSeconds", 0.0), r.value("guysLeft", 0));
            return std::string(text);
        };
        std::printf("| %d | %s | %s |\n", k.level, cell(held).c_str(), cell(bot).c_str());
    }
}

using Bot = QuietLog;

TEST_F(Bot, WhatTheBotPressedReplaysToTheSameRun) {
    // The recorder and the replay agree to the frame: the bot's own run of a level and a replay of what it
    // pressed end alike.
    engine::testing::TempDir dir;
    app::Options o = Headless(dir.Path().string());
    o.bot = true;
    const nlohmann::json played = PlayLevel(4, o);
    ASSERT_EQ(played.value("outcome", ""), "won") << Stalled(played);
    const std::string script = (dir.Path() / "bot.input").string();
    std::ofstream(script) << played.at("recordedInput").get<std::string>();
    engine::testing::TempDir again;
    app::Options r = Headless(again.Path().string());
    r.inputFile = script;
    const nlohmann::json replayed = PlayLevel(4, r);
    for (const char* key : {"outcome", "decidedAtSeconds", "guysLeft", "guysFired", "currencyInLevel"})
        EXPECT_EQ(replayed.at(key), played.at(key)) << key;
}

// The bot's shots have room to spare: with its finger a tenth of a second late (three frames here), as a
// slower player's would be, it still wins. A policy that needs its shots to the frame loses here. Levels 9
// and 10 hold every kind of hazard between them (sliding walls and gates, spinning arms, spikes, hammers,
// floods, narrow lanes, enemies that circle and that stand).
TEST_F(Bot, WinsReactingATenthOfASecondLate) {
    for (int level : {9, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine::testing::TempDir dir;
        app::Options o = Headless(dir.Path().string());
        o.bot = true;
        o.reaction = 0.1f;
        const nlohmann::json r = PlayLevel(level, o);
        ASSERT_FALSE(r.is_null());
        EXPECT_EQ(r.value("outcome", ""), "won") << Stalled(r);
        EXPECT_LE(r.value("decidedAtSeconds", 1e9), kLevelTimeLimit);
    }
}

TEST_F(Bot, ProgressCarriesOverARestartOfTheProgram) {
    engine::testing::TempDir dir;
    const std::vector<std::string> scenes = BuildList();
    // A player who has come as far as the last two levels with scenes of their own.
    const int start = int(scenes.size()) - 2;
    {
        engine::Preferences prefs(dir.Path());
        prefs.SetInt(game::LevelManager::kLevelKey, start);
        ASSERT_TRUE(prefs.Save());
    }
    int currency = 0, fakeLevel = -1;
    {
        app::Options o = Headless(dir.Path().string());
        o.autoplay = true;
        o.levels = 2;
        o.seconds = 2 * kLevelTimeLimit + 30;
        app::GameApp game(o);
        ASSERT_TRUE(game.Setup());
        while (!game.Finished()) game.Frame();
        const nlohmann::json r = game.Report();
        const std::string first = std::to_string(start), second = std::to_string(start + 1);
        EXPECT_EQ(Events(r), (std::vector<std::string>{"game_started " + first, "game_finished " + first + " won",
                                                        "game_started " + second, "game_finished " + second + " won"}))
            << Problems(r);
        const auto& stored = r.at("preferences");
        ASSERT_EQ(stored.value("level", 0), start + 2);
        currency = stored.value("Currency", 0);
        fakeLevel = stored.value("fakel", -1);
        EXPECT_GT(currency, 0) << "coins on the way were collected";
        EXPECT_EQ(currency, r.at("currencyTotal").get<int>() + r.at("currencyInLevel").get<int>())
            << "the total the last level started with and what it collected";
        EXPECT_EQ(Problems(r), "");
        ASSERT_NE(game::LevelManager::Instance.Get(), nullptr);
        ASSERT_TRUE(game::LevelManager::Instance->introLevelCount < fakeLevel && fakeLevel < int(scenes.size()))
            << "the next level past the last scene plays a looping scene, got " << fakeLevel;
    }

    app::Options o = Headless(dir.Path().string());
    o.seconds = 3;
    app::GameApp again(o);
    ASSERT_TRUE(again.Setup());
    while (!again.Finished()) again.Frame();
    const nlohmann::json r = again.Report();
    EXPECT_EQ(r.at("scene"), scenes.at(size_t(fakeLevel)));
    EXPECT_EQ(r.at("currentLevel"), start + 2);
    EXPECT_EQ(r.at("fakeLevel"), fakeLevel);
    EXPECT_EQ(r.at("currencyTotal"), currency);
    EXPECT_EQ(r.at("gameState"), "READY");
    EXPECT_EQ(Events(r), std::vector<std::string>{"game_started " + std::to_string(start + 2)});
    EXPECT_EQ(Problems(r), "");
}

TEST_F(Bot, AnUntouchedLevelWaitsInReady) {
    engine::testing::TempDir dir;
    app::Options o = Headless(dir.Path().string());
    o.seconds = 10;
    app::GameApp game(o);
    ASSERT_TRUE(game.Setup());
    while (!game.Finished()) game.Frame();
    const nlohmann::json r = game.Report();
    const std::vector<std::string> scenes = BuildList();
    EXPECT_EQ(r.at("scene"), scenes.at(1)) << "a first start plays level 1";
    EXPECT_EQ(r.at("gameState"), "READY");
    EXPECT_EQ(r.at("outcome"), "undecided");
    EXPECT_EQ(r.at("guysFired"), 0);
    EXPECT_EQ(r.at("platformIndex"), 0);
    EXPECT_EQ(Events(r), std::vector<std::string>{"game_started 1"});
    EXPECT_EQ(Problems(r), "");
    // The start-up scene's counts name exactly the level scenes of the build list.
    auto* manager = game::LevelManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->LevelCount(), int(scenes.size()));
}

TEST(ShippedContent, PassesTheChecker) {
    std::ostringstream out;
    EXPECT_EQ(engine::RunContentCheck({}, TOPPLE_CONTENT_DIR, out), 0) << out.str();
    EXPECT_EQ(out.str(), "ok\n");
}

} // namespace

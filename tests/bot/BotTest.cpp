// The shipped game played headless, as the bot and a player would: every level of the build list is won by a
// finger held from the start; a run from the start-up scene through two wins leaves its progress in the data
// folder for the next start of the program; an untouched level waits in READY; the content passes the checker.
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

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kLevelTimeLimit = 90;  // game seconds a held finger may take to win a level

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

struct HeldLevel : QuietLog, ::testing::WithParamInterface<int> {};

TEST_P(HeldLevel, IsWonByAFingerHeldFromTheStart) {
    engine::testing::TempDir dir;
    app::Options o = Headless(dir.Path().string());
    o.level = GetParam();
    o.hold = true;
    o.holdFrom = 0;
    app::GameApp game(o);
    ASSERT_TRUE(game.Setup());
    size_t platforms = 0;
    while (!game.Finished()) {
        game.Frame();
        if (auto* flow = game::LevelFlow::singleton.Get()) platforms = flow->platforms.size();
    }
    const nlohmann::json r = game.Report();
    EXPECT_EQ(r.at("scene"), BuildList().at(size_t(GetParam())));
    EXPECT_GE(platforms, 3u) << "a level has at least three platforms";
    ASSERT_EQ(r.value("outcome", ""), "won") << "gave up at platform " << r.value("platformIndex", -1) << " with "
                                              << r.value("towerPieces", -1) << " tower pieces and " << r.value("bosses", -1)
                                              << " bosses standing\n" << Problems(r);
    EXPECT_LE(r.at("decidedAtSeconds").get<double>(), kLevelTimeLimit);
    EXPECT_GT(r.at("guysFired").get<int>(), 0);
    EXPECT_EQ(r.at("preferences").at("level"), GetParam() + 1) << "the win is stored";
    EXPECT_EQ(Problems(r), "");
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, HeldLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

using Bot = QuietLog;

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

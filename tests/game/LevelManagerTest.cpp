// Level progression over wins, debug jumps and the test level: scenes loaded, reports sent, values stored.
#include "tests/game/GameFlowRig.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <set>

using engine::AnalyticsReport;
using game::LevelManager;

namespace {

// Boots a level manager and checks which scene, report, label and stored value follow from wins,
// jumps and restarts. The tests put "level" and "fakel" into the preferences before Boot, which
// picks the first scene from them. A win stores the next level number and a drawn looping scene,
// and continuing then loads the next level. Levels past the last scene play the stored draw, while
// labels and reports keep the real level number.
struct LevelProgression : ::testing::Test, test::GameFlowRig {};

AnalyticsReport Started(const char* level) { return {.kind = AnalyticsReport::Kind::GameStarted, .level = level}; }
AnalyticsReport Won(const char* level) {
    return {.kind = AnalyticsReport::Kind::GameFinished, .level = level, .completed = true, .score = 1};
}

// Wins the current level and continues to the next one.
void WinAndContinue(test::GameFlowRig& rig) {
    // The level is put in play, won, and only then continued, which loads the next scene. The
    // frames at the end let that load finish, so callers can read the active scene straight away.
    rig.Game()->LevelInGame();
    rig.Game()->Win();
    rig.Canvas()->Continue();
    rig.Frames(2);
}

TEST_F(LevelProgression, FirstRunStartsAtLevelOne) {
    LevelManager* lm = Boot();
    EXPECT_EQ(lm->currentLevel, 1);
    EXPECT_EQ(lm->fakeLevel, -1);
    EXPECT_EQ(lm->LevelCount(), 8);
    EXPECT_EQ(ActiveSceneIndex(), 1);
    EXPECT_EQ(reports->Reports(), std::vector<AnalyticsReport>{Started("1")});
    EXPECT_EQ(Canvas()->startLevelText->Text(), "LEVEL 1");
    EXPECT_EQ(Canvas()->gameLevelText->Text(), "LEVEL 1");
    EXPECT_EQ(Canvas()->gameLevelNumberText->Text(), "1");
    EXPECT_EQ(Canvas()->gameLevelNumberTextCustomProgressBar->Text(), "1");
    EXPECT_FALSE(prefs->HasKey("level")) << "loading stores nothing";
    EXPECT_FALSE(prefs->HasKey("fakel"));
    EXPECT_TRUE(lm->sceneObject().keptAcrossLoads);
}

TEST_F(LevelProgression, WinningAdvancesAndDrawsTheNextLoopingLevel) {
    Boot();
    reports->Clear();
    Game()->LevelInGame();
    Game()->Win();
    EXPECT_EQ(reports->Reports(), std::vector<AnalyticsReport>{Won("1")});
    EXPECT_EQ(prefs->GetInt("level"), 2);
    // The fallback of -1 lies outside 4 to 7, so a missing key fails the check on the lower bound.
    const int fake = prefs->GetInt("fakel", -1);
    EXPECT_GE(fake, 4);
    EXPECT_LE(fake, 7);
    EXPECT_EQ(Levels()->fakeLevel, fake);
}

TEST_F(LevelProgression, IntroLevelsInOrderThenLoopingLevelsNeverTwiceInARow) {
    // A fixed seed makes the draws repeatable; the check that all four looping scenes turn up
    // depends on them.
    engine::DefaultRandom().Seed(1234);
    Boot();
    // Six wins lead from level 1 to level 7, the last whose number is also its scene index.
    for (int level = 1; level <= 6; ++level) WinAndContinue(*this);
    EXPECT_EQ(Levels()->currentLevel, 7);
    EXPECT_EQ(ActiveSceneIndex(), 7);
    EXPECT_EQ(Canvas()->gameLevelText->Text(), "LEVEL 7");
    // Drawn at the win of level 6 but not played, because level 7 has its own scene. It still
    // counts as the previous draw for the first comparison in the loop.
    int previous = Levels()->fakeLevel;
    std::set<int> played;
    // 23 wins, from level 7 up to level 30. The first pass wins level 7, and level 8 is the first
    // to play a drawn scene.
    for (int level = 7; level < 30; ++level) {
        WinAndContinue(*this);
        const int scene = ActiveSceneIndex();
        EXPECT_EQ(scene, Levels()->fakeLevel) << "level " << level + 1 << " plays the scene drawn at the win of " << level;
        EXPECT_GE(scene, 4);
        EXPECT_LE(scene, 7);
        EXPECT_NE(Levels()->fakeLevel, previous) << "each win draws a different looping level";
        previous = Levels()->fakeLevel;
        played.insert(scene);
        EXPECT_EQ(Canvas()->gameLevelText->Text(), "LEVEL " + std::to_string(level + 1));
    }
    EXPECT_EQ(played.size(), 4u) << "every looping level comes round";
    // One started report per load, carrying the level number, not the scene index.
    EXPECT_EQ(reports->Reports().back(), Started("30"));
}

TEST_F(LevelProgression, DebugJumpsClampAtOneAndDrawNothing) {
    prefs->SetInt("level", 3);
    Boot();
    // 3 - 10 gives -7, which is raised to 1, and 1 is what gets stored and loaded.
    Levels()->HackChangeLevel(-10);
    Frames(1);
    EXPECT_EQ(Levels()->currentLevel, 1);
    EXPECT_EQ(prefs->GetInt("level"), 1);
    EXPECT_EQ(ActiveSceneIndex(), 1);
    EXPECT_FALSE(prefs->HasKey("fakel"));
}

TEST_F(LevelProgression, JumpPastTheLastSceneAfterAWinPlaysTheStoredFakeLevel) {
    prefs->SetInt("level", 6);
    Boot();
    WinAndContinue(*this);  // level 7 now, a fake level drawn and stored
    const int stored = prefs->GetInt("fakel");
    // 7 + 1 = 8 is one past the last scene index, so the jump has to fall back on the scene stored
    // by the win.
    Levels()->HackChangeLevel(1);
    Frames(1);
    EXPECT_EQ(Levels()->currentLevel, 8);
    EXPECT_EQ(ActiveSceneIndex(), stored);
    EXPECT_EQ(prefs->GetInt("fakel"), stored) << "not redrawn";
    EXPECT_EQ(Canvas()->gameLevelText->Text(), "LEVEL 8");
}

TEST_F(LevelProgression, LevelUpLoadsLikeLoadScene) {
    Boot();
    reports->Clear();
    // LevelUp starts the current level again: the report still says 1 and the same scene is loaded
    // a second time.
    Levels()->LevelUp();
    Frames(1);
    EXPECT_EQ(reports->Reports(), std::vector<AnalyticsReport>{Started("1")});
    EXPECT_EQ(loadedScenes, (std::vector<std::string>{"Level 1", "Level 1"}));
}

TEST(LevelProgressionTestLevel, TestLevelStoresNothingUntilAWin) {
    test::GameFlowRig rig({.intro = 3, .looping = 4, .startTestLevel = true, .testLevel = 5});
    rig.prefs->SetInt("level", 2);
    rig.Boot();
    EXPECT_EQ(rig.ActiveSceneIndex(), 5);
    EXPECT_EQ(rig.Canvas()->startLevelText->Text(), "LEVEL 5");
    EXPECT_EQ(rig.Levels()->fakeLevel, 5);
    EXPECT_EQ(rig.prefs->GetInt("level"), 2) << "nothing stored";
    EXPECT_FALSE(rig.prefs->HasKey("fakel"));
    rig.Game()->LevelInGame();
    rig.Game()->Win();
    // Progress goes on from the test level: 5 + 1 = 6, not 2 + 1 = 3 from the stored one.
    EXPECT_EQ(rig.prefs->GetInt("level"), 6);
}

// Levels past the last scene with no looping scene named yet play one drawn then.
TEST(LevelProgressionOpenCases, LevelsWithoutASceneLoadALoopingSceneDrawnThen) {
    {
        // A stored level past the scenes before any win stored a fake level: drawn and stored.
        test::GameFlowRig rig;
        rig.prefs->SetInt("level", 12);
        rig.Boot();
        const int scene = rig.ActiveSceneIndex();
        EXPECT_GE(scene, 4);
        EXPECT_LE(scene, 7);
        // Loading does store a value here, unlike on a first run, because level 12 needs a draw
        // before it can be played.
        EXPECT_EQ(rig.prefs->GetInt("fakel"), scene);
        EXPECT_EQ(rig.Canvas()->gameLevelText->Text(), "LEVEL 12");
        EXPECT_EQ(rig.reports->Reports(), std::vector<AnalyticsReport>{Started("12")});
    }
    {
        // A stored fake level that is not a looping scene of this build is replaced the same way.
        test::GameFlowRig rig;
        rig.prefs->SetInt("level", 9);
        // Scene 2 is an intro scene, outside the looping range 4 to 7, so it can't be kept as the
        // fake level.
        rig.prefs->SetInt("fakel", 2);
        rig.Boot();
        EXPECT_GE(rig.ActiveSceneIndex(), 4);
        EXPECT_LE(rig.ActiveSceneIndex(), 7);
    }
    {
        // A test level beyond the scenes: a looping scene, and still nothing stored.
        test::GameFlowRig rig({.intro = 3, .looping = 4, .startTestLevel = true, .testLevel = 20});
        rig.Boot();
        EXPECT_GE(rig.ActiveSceneIndex(), 4);
        EXPECT_LE(rig.ActiveSceneIndex(), 7);
        EXPECT_EQ(rig.Canvas()->startLevelText->Text(), "LEVEL 20");
        EXPECT_FALSE(rig.prefs->HasKey("fakel"));
        EXPECT_FALSE(rig.prefs->HasKey("level"));
    }
}

TEST(LevelProgressionOpenCases, FewerThanTwoLoopingLevelsNeverLoopForever) {
    {
        // Two intro scenes put the only looping scene at index 3. A draw that had to differ from
        // the last one would find no candidate here.
        test::GameFlowRig rig({.intro = 2, .looping = 1});
        rig.prefs->SetInt("level", 2);
        rig.Boot();
        for (int i = 0; i < 3; ++i) WinAndContinue(rig);
        EXPECT_EQ(rig.Levels()->currentLevel, 5);
        EXPECT_EQ(rig.ActiveSceneIndex(), 3) << "the only looping level, again and again";
        EXPECT_EQ(rig.prefs->GetInt("fakel"), 3);
    }
    {
        test::GameFlowRig rig({.intro = 2, .looping = 0});
        rig.prefs->SetInt("level", 2);
        rig.Boot();
        for (int i = 0; i < 2; ++i) WinAndContinue(rig);
        EXPECT_EQ(rig.Levels()->currentLevel, 4);
        EXPECT_EQ(rig.ActiveSceneIndex(), 2) << "no looping levels: the last level scene stands in";
    }
    {
        test::GameFlowRig rig({.intro = 0, .looping = 0});
        rig.Boot();
        EXPECT_EQ(rig.loadedScenes.size(), 0u);
        EXPECT_EQ(rig.log.Count(engine::LogLevel::Error), 1) << "no level scenes at all: one line, nothing loaded";
        EXPECT_TRUE(rig.reports->Reports().empty());
    }
}

TEST_F(LevelProgression, ASecondLevelManagerRemovesItselfAtOnce) {
    LevelManager* first = Boot();
    // Set by hand to a value that booting did not give, so a copy that took over or reset the
    // first manager would show.
    first->currentLevel = 3;
    engine::Ref<LevelManager> second = AddLevelManager();
    EXPECT_FALSE(second) << "destroyed in its creation hook";
    EXPECT_EQ(LevelManager::Instance.Get(), first);
    EXPECT_EQ(first->currentLevel, 3);
    Frames(2);
    EXPECT_EQ(world.FindComponents<LevelManager>().size(), 1u);
    EXPECT_EQ(ActiveSceneIndex(), 1) << "the copy loaded nothing";
}

TEST(LevelProgressionStorage, ARestartInALoopingLevelReturnsToTheSameScene) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("topple-levels-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int scene = -1;
    {
        auto prefs = std::make_shared<engine::Preferences>(dir);
        test::GameFlowRig rig({}, prefs);
        // Winning level 7 leads to level 8, the first that depends on the stored draw; an earlier
        // level would play its own scene whatever was saved.
        rig.prefs->SetInt("level", 7);
        rig.Boot();
        WinAndContinue(rig);
        scene = rig.ActiveSceneIndex();
        // The second block has only the files on disk to go by, so the test stops here if saving
        // fails.
        ASSERT_TRUE(rig.prefs->Save());
    }
    {
        auto prefs = std::make_shared<engine::Preferences>(dir);
        EXPECT_EQ(prefs->GetInt("level"), 8);
        test::GameFlowRig rig({}, prefs);
        rig.Boot();
        EXPECT_EQ(rig.ActiveSceneIndex(), scene);
        EXPECT_EQ(rig.Canvas()->gameLevelText->Text(), "LEVEL 8");
    }
    fs::remove_all(dir);
}

} // namespace

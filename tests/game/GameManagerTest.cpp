// The game manager's transitions and guards, currency, confetti, the runner progress feed and its lines.
#include "tests/game/GameFlowRig.h"

#include "src/gameplay/LevelFlow.h"

#include <gtest/gtest.h>

#include <climits>

using game::GameManager;
using game::GameState;
using game::CanvasHandler;
using game::HapticTypes;

namespace {

// Takes the game manager through LevelInGame, Win and Fail and checks what each leaves behind:
// state, panels, log lines, pulses, reports and stored preferences. Some tests boot the rig, which
// gives a whole level with level manager, canvas and currency HUD; others put a lone manager into
// the world to see how it copes without them. Values read by start hooks, such as stored numbers
// and references on the manager, are set before the frame that runs those hooks. The table tests
// make a new rig for each case, so no state carries over from one to the next.
struct GameManagerTest : ::testing::Test, test::GameFlowRig {};

// Puts the level's manager into `state` through its own transitions.
void Reach(GameManager& gm, GameState state) {
    if (state == GameState::READY) return;
    // Win and Fail do nothing from READY, so the level has to be started on the way to either of
    // them.
    gm.LevelInGame();
    if (state == GameState::WIN) gm.Win();
    if (state == GameState::FAIL) gm.Fail();
}

TEST(GameManagerTransitions, TableOfTransitionsAndGuards) {
    enum class Op { LevelInGame, Win, Fail };
    struct Case {
        GameState from;
        Op op;
        GameState to;
        const char* line;        // the one line written, or null
        HapticTypes haptic;      // None: no pulse
        bool failReport;
    };
    // Three operations from four states make 12 rows, and just three of them move the manager:
    // READY to INGAME, and INGAME to WIN or FAIL. The other nine must leave state, log, pulses and
    // reports alone, so a finished level can be neither started nor decided again.
    const Case cases[] = {
        {GameState::READY, Op::LevelInGame, GameState::INGAME, "[GAME MANAGER] Level Started", HapticTypes::MediumImpact, false},
        {GameState::READY, Op::Win, GameState::READY, nullptr, HapticTypes::None, false},
        {GameState::READY, Op::Fail, GameState::READY, nullptr, HapticTypes::None, false},
        {GameState::INGAME, Op::LevelInGame, GameState::INGAME, nullptr, HapticTypes::None, false},
        {GameState::INGAME, Op::Win, GameState::WIN, "[GAME MANAGER] Level Completed", HapticTypes::Success, false},
        {GameState::INGAME, Op::Fail, GameState::FAIL, "[GAME MANAGER] Level Fail", HapticTypes::Failure, true},
        {GameState::WIN, Op::Fail, GameState::WIN, nullptr, HapticTypes::None, false},
        {GameState::WIN, Op::Win, GameState::WIN, nullptr, HapticTypes::None, false},
        {GameState::WIN, Op::LevelInGame, GameState::WIN, nullptr, HapticTypes::None, false},
        {GameState::FAIL, Op::Win, GameState::FAIL, nullptr, HapticTypes::None, false},
        {GameState::FAIL, Op::Fail, GameState::FAIL, nullptr, HapticTypes::None, false},
        {GameState::FAIL, Op::LevelInGame, GameState::FAIL, nullptr, HapticTypes::None, false},
    };
    for (const Case& c : cases) {
        test::GameFlowRig rig;
        rig.Boot();
        GameManager& gm = *rig.Game();
        Reach(gm, c.from);
        // Stops here if the starting state was not reached, since the checks below would then
        // judge a different transition.
        ASSERT_EQ(gm.gameState, c.from);
        // Booting and reaching the state leave lines, pulses and reports of their own. They are
        // cleared last, so what is found below comes from the one operation.
        rig.log.Clear();
        rig.pulses->Clear();
        rig.reports->Clear();
        switch (c.op) {
        case Op::LevelInGame: gm.LevelInGame(); break;
        case Op::Win: gm.Win(); break;
        case Op::Fail: gm.Fail(); break;
        }
        // The state's value is used as an index into the enum's list, which holds only while the
        // values count up from 0 in the listed order. The operation appears as its number, so Win
        // reads "op 1".
        const std::string name = std::string(engine::EnumInfo<GameState>::Values()[int(c.from)].first) + " op " +
                                 std::to_string(int(c.op));
        EXPECT_EQ(gm.gameState, c.to) << name;
        if (c.line) {
            // The count is asserted, not just expected, because the lines below index the first
            // entry.
            ASSERT_EQ(rig.log.Lines().size(), 1u) << name;
            EXPECT_EQ(rig.log.Lines()[0].text, c.line) << name;
            EXPECT_EQ(rig.log.Lines()[0].level, engine::LogLevel::Info) << name;
        } else {
            EXPECT_TRUE(rig.log.Lines().empty()) << name;
        }
        // None stands for an empty list here, not for a recorded pulse of that kind.
        if (c.haptic == HapticTypes::None) EXPECT_TRUE(rig.Haptics().empty()) << name;
        else EXPECT_EQ(rig.Haptics(), std::vector<HapticTypes>{c.haptic}) << name;
        // The rows that start at WIN also end there, so the target state alone would count them as
        // wins. Only the step from INGAME to WIN sends a report.
        const bool won = c.to == GameState::WIN && c.from == GameState::INGAME;
        const size_t expectedReports = (c.failReport || won) ? 1 : 0;
        ASSERT_EQ(rig.reports->Reports().size(), expectedReports) << name;
        // A win's report is only counted here; WinCallsTheLevelManagerAndFailReportsItsLevel
        // compares its contents.
        if (c.failReport) {
            const engine::AnalyticsReport& r = rig.reports->Reports()[0];
            EXPECT_EQ(r.kind, engine::AnalyticsReport::Kind::GameFinished);
            EXPECT_FALSE(r.completed);
            EXPECT_EQ(r.score, 0);
            // Nothing is stored in the rig's new preferences, so the level played is 1.
            EXPECT_EQ(r.level, "1");
            EXPECT_TRUE(r.extra.empty());
        }
    }
}

TEST_F(GameManagerTest, PanelsFollowTheStates) {
    Boot();
    CanvasHandler* canvas = Canvas();
    ASSERT_TRUE(canvas);
    // The canvas is built with the start panel open, and each transition below must close the
    // panel it leaves as well as open the next.
    EXPECT_TRUE(canvas->startPanel->ownActive());
    Game()->LevelInGame();
    EXPECT_FALSE(canvas->startPanel->ownActive());
    EXPECT_TRUE(canvas->gamePanel->ownActive());
    Game()->Win();
    EXPECT_FALSE(canvas->gamePanel->ownActive());
    EXPECT_TRUE(canvas->winPanel->ownActive());
    EXPECT_FALSE(canvas->failPanel->ownActive());
}

TEST_F(GameManagerTest, CurrencyIsStoredOnlyByAWin) {
    // Stored before Boot, because the start hook reads the total.
    prefs->SetInt("Currency", 40);
    Boot();
    EXPECT_EQ(CurrencyShown(), "40 / 0") << "the start hook shows the stored total";
    Game()->LevelInGame();
    Game()->AddCurrency(5);
    Game()->AddCurrency(7);
    // The stored total and the level's amount are kept apart until the win; the HUD adds them for
    // display, 40 + 12 = 52.
    EXPECT_EQ(Game()->currencyTotal, 40);
    EXPECT_EQ(Game()->currencyInLevel, 12);
    EXPECT_EQ(CurrencyShown(), "52 / 12");
    Game()->AddCurrency(0);
    EXPECT_EQ(CurrencyShown(), "52 / 12") << "adding nothing only refreshes";
    EXPECT_EQ(prefs->GetInt("Currency"), 40) << "collecting stores nothing";
    Game()->Win();
    EXPECT_EQ(Game()->stars, 3) << "no guy was lost";
    EXPECT_EQ(prefs->GetInt("Currency"), 40 + 12 + 30) << "the collected coins and 10 for each star";

    // Next level: collect 3 and fail; the total stays as the win left it.
    Levels()->LoadScene();
    // One frame loads the scene and the next runs the start hook that reads the new total, 40 + 12
    // + 30 = 82.
    Frames(2);
    EXPECT_EQ(Game()->currencyTotal, 82);
    EXPECT_EQ(Game()->currencyInLevel, 0);
    EXPECT_EQ(CurrencyShown(), "82 / 0");
    Game()->LevelInGame();
    Game()->AddCurrency(3);
    Game()->Fail();
    // The 3 coins collected in the failed level are lost.
    EXPECT_EQ(prefs->GetInt("Currency"), 82);
}

// Stored numbers may sit anywhere in range (or out of it, in a damaged file): a win never wraps them round.
TEST(GameManagerStoredExtremes, AWinSaturatesTheLevelAndTheCurrency) {
    struct Case {
        const char* what;
        int level, currency, collected;  // stored level and currency, currency collected in the level
        int levelAfter, currencyAfter;
        // The star coins count as collected once the level is won: 5 picked up and 30 for the
        // stars show as 35.
        const char* shown;               // the HUD's total / collected after the win
    };
    // Each win here earns three stars (no guy was lost) and so 30 coins besides what was collected.
    const Case cases[] = {
        {"level at the limit", INT_MAX, 0, 0, INT_MAX, 30, "30 / 30"},
        {"currency near the limit", 3, INT_MAX - 2, 5, 4, INT_MAX, "2147483647 / 35"},
        {"negative stored currency", 3, -500, 5, 4, 35, "35 / 35"},
        {"negative level", -7, 0, 0, 2, 30, "30 / 30"},
    };
    // Near the limit, INT_MAX - 2 + 5 + 30 would pass INT_MAX by 33, so the total stops at
    // 2147483647. A stored -500 counts as 0, giving 0 + 5 + 30 = 35 and not -465. A stored level
    // of -7 is played as level 1, so the win stores 2, while a level already at INT_MAX stays
    // there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::GameFlowRig rig;
        rig.prefs->SetInt("level", c.level);
        rig.prefs->SetInt("Currency", c.currency);
        rig.Boot();
        rig.Game()->LevelInGame();
        rig.Game()->AddCurrency(c.collected);
        rig.Game()->Win();
        EXPECT_EQ(rig.prefs->GetInt("level"), c.levelAfter);
        EXPECT_EQ(rig.prefs->GetInt("Currency"), c.currencyAfter);
        EXPECT_EQ(rig.CurrencyShown(), c.shown);
    }
}

TEST_F(GameManagerTest, WinCallsTheLevelManagerAndFailReportsItsLevel) {
    prefs->SetInt("level", 4);
    Boot();
    // Drops what was reported while booting, so the single report below is the win's.
    reports->Clear();
    Game()->LevelInGame();
    Game()->Win();
    ASSERT_EQ(reports->Reports().size(), 1u);
    // The report names level 4, the one just won, although the stored level has moved on to 5.
    EXPECT_EQ(reports->Reports()[0], (engine::AnalyticsReport{.kind = engine::AnalyticsReport::Kind::GameFinished,
                                                              .level = "4", .completed = true, .score = 1}));
    EXPECT_EQ(prefs->GetInt("level"), 5);
    EXPECT_EQ(ActiveSceneIndex(), 4) << "a win loads no scene";
    // A scene load takes effect on a later frame, so the index is checked again after a few frames
    // to catch one that was only requested.
    Frames(3);
    EXPECT_EQ(ActiveSceneIndex(), 4);
}

TEST_F(GameManagerTest, StartAutomaticallyAndSceneLoadedLine) {
    world.Scenes().RegisterScene("Auto", [](engine::World& w) {
        // Built detached so that startAutomatically is already set when the manager goes live.
        auto o = engine::SceneObject::CreateDetached("GameManager");
        o->AddComponent<GameManager>()->startAutomatically = true;
        w.AddRoot(std::move(o));
        test::BuildLevelCanvas(w);
        return true;
    });
    world.Scenes().LoadScene("Auto");
    // The first frame loads the scene and writes the ready line; the start hook that begins the
    // level runs in the second.
    Frames(1);
    EXPECT_EQ(Lines("[GAME MANAGER] Level Ready"), 1);
    EXPECT_EQ(Game()->gameState, GameState::READY) << "before its start hook";
    Frames(1);
    EXPECT_EQ(Game()->gameState, GameState::INGAME);
    EXPECT_EQ(Lines("[GAME MANAGER] Level Started"), 1);
    EXPECT_TRUE(Canvas()->gamePanel->ownActive());
}

TEST_F(GameManagerTest, StartingMakesTheLevelFlowPlayable) {
    Boot();
    // The flow is created after the manager's start hook has run, so the manager cannot rely on a
    // lookup made at start.
    auto* flow = world.CreateObject("LevelFlow").AddComponent<game::LevelFlow>();
    EXPECT_FALSE(flow->isPlayable);
    Game()->LevelInGame();
    EXPECT_TRUE(flow->isPlayable);
}

TEST_F(GameManagerTest, CreationPlaysSelectionAndMissingReferencesAreSkipped) {
    // A manager alone: no canvas, no level manager, no HUD, no confetti.
    auto* gm = world.CreateObject("GameManager").AddComponent<GameManager>();
    // No frame has run yet, so both the pulse and the instance are set by creation and not by the
    // start hook.
    EXPECT_EQ(Haptics(), std::vector<HapticTypes>{HapticTypes::Selection});
    EXPECT_EQ(GameManager::instance.Get(), gm);
    Frames(1);
    gm->LevelInGame();
    gm->Fail();
    EXPECT_EQ(gm->gameState, GameState::FAIL);
    // The failure is still carried through and logged; only the report, which goes through the
    // level manager, is left out.
    EXPECT_EQ(Lines("[GAME MANAGER] Level Fail"), 1);
    EXPECT_TRUE(reports->Reports().empty()) << "no level manager, no report";

    // The manager created last is the instance.
    auto* second = world.CreateObject("GameManager 2").AddComponent<GameManager>();
    EXPECT_EQ(GameManager::instance.Get(), second);
}

// An empty component that marks confetti, so that FindComponents can count the copies placed in
// the world and give their positions.
struct ConfettiMark : engine::Component {
    TOPPLE_COMPONENT(ConfettiMark)
public:
    static void Describe(engine::TypeInfo<ConfettiMark>&) {}
};
TOPPLE_REGISTER_COMPONENT(ConfettiMark)

std::shared_ptr<engine::Template> ConfettiTemplate(const char* name) {
    auto t = std::make_shared<engine::Template>();
    t->name = name;
    // The detached root is not part of the world, so a search finds the copies made from the
    // template but not the template itself.
    t->root = engine::SceneObject::CreateDetached(name);
    t->root->AddComponent<ConfettiMark>();
    return t;
}

TEST_F(GameManagerTest, ConfettiAtEveryPointInOrderAndInFrontOfTheCamera) {
    auto* gm = world.CreateObject("GameManager").AddComponent<GameManager>();
    gm->confetti = ConfettiTemplate("Confetti");
    for (int i = 0; i < 3; ++i) {
        auto& p = world.CreateObject("Point " + std::to_string(i));
        // Each point has its own x (0, 1, 2), so the positions of the copies show the order in
        // which the points were used.
        p.transform().SetPosition({float(i), 2, 0});
        // The points are turned by 45 degrees so that a copy taking over its point's rotation
        // would be noticed.
        p.transform().SetEulerAngles({0, 45, 0});
        gm->confettiPointList.push_back(&p);
    }
    auto& cameraPoint = world.CreateObject("CameraPoint");
    cameraPoint.transform().SetPosition({0, 10, -5});
    gm->cameraConfetti = ConfettiTemplate("CameraConfetti");
    gm->cameraConfettiPoint = &cameraPoint;
    Frames(1);
    gm->LevelInGame();
    gm->Win();
    auto marks = world.FindComponents<ConfettiMark>();
    // Three points and one camera point make four. The checks by index below rely on the search
    // returning objects in the order they were created, with the camera's confetti last.
    ASSERT_EQ(marks.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(marks[size_t(i)]->sceneObject().name(), "Confetti");
        EXPECT_EQ(marks[size_t(i)]->transform().Position(), engine::Vec3(float(i), 2, 0));
        EXPECT_NEAR(marks[size_t(i)]->transform().EulerAngles().y, 0, 1e-4f) << "no rotation";
        EXPECT_EQ(marks[size_t(i)]->sceneObject().Parent(), nullptr);
    }
    EXPECT_EQ(marks[3]->sceneObject().name(), "CameraConfetti");
    EXPECT_EQ(marks[3]->transform().Position(), engine::Vec3(0, 10, -5));
}

TEST_F(GameManagerTest, ConfettiWithNoPointsStillWins) {
    auto* gm = world.CreateObject("GameManager").AddComponent<GameManager>();
    gm->confetti = ConfettiTemplate("Confetti");
    gm->cameraConfetti = ConfettiTemplate("CameraConfetti");  // no camera point: skipped as well
    Frames(1);
    gm->LevelInGame();
    gm->Win();
    // An empty point list and a missing camera point place nothing, and the win must still
    // complete its state change and its log line.
    EXPECT_TRUE(world.FindComponents<ConfettiMark>().empty());
    EXPECT_EQ(gm->gameState, GameState::WIN);
    EXPECT_EQ(Lines("[GAME MANAGER] Level Completed"), 1);
}

// Sets up a level with a character and an end point that the tests move between frames. Make only
// prepares it: the type and both references are set after the manager is created but before its
// start hook, so the caller must run a frame before the start distance and the bar mean anything.
// Progress() reads the bar of the canvas Make builds, so Make comes first.
struct RunnerFeed : GameManagerTest {
    engine::SceneObject* character = nullptr;
    engine::SceneObject* end = nullptr;
    GameManager* Make(engine::Vec3 characterAt, engine::Vec3 endAt, game::GameType type) {
        test::BuildLevelCanvas(world);
        character = &world.CreateObject("Character");
        end = &world.CreateObject("End");
        character->transform().SetPosition(characterAt);
        end->transform().SetPosition(endAt);
        auto* gm = world.CreateObject("GameManager").AddComponent<GameManager>();
        gm->gameType = type;
        gm->characterTransform = character;
        gm->endPointTransform = end;
        return gm;
    }
    float Progress() { return Canvas()->progressBar->Value(); }
};

TEST_F(RunnerFeed, ProgressGrowsTowardsTheEndAndNeverShrinks) {
    // Start 3 up and 20 ahead: a 3D start distance of about 20.22, a horizontal one of 20.
    auto* gm = Make({0, 3, 0}, {0, 0, 20}, game::GameType::SIMPLERUNNER);
    Frames(1);
    // The start offset is 3 up and 20 along, so the distance is the root of 9 + 400.
    EXPECT_NEAR(gm->MaxLevelDistance(), std::sqrt(409.0f), 1e-4f);
    EXPECT_GT(Progress(), 0) << "the start distance is 3D, the running one horizontal";
    // The bar shows 1 - 20 / 20.22, about 0.011, before the character has moved at all.
    EXPECT_LT(Progress(), 0.02f);
    character->transform().SetPosition({0, 3, 10});
    Frames(1);
    // At z = 10 there are 10 left horizontally, and 1 - 10 / 20.22 is about 0.506. The height of 3
    // no longer counts.
    EXPECT_NEAR(Progress(), 1 - 10 / std::sqrt(409.0f), 1e-4f);
    EXPECT_NEAR(Canvas()->customProgressBar->FillAmount(), Progress(), 1e-6f);
    character->transform().SetPosition({0, 3, -50});  // farther than at the start: 0, which lowers nothing
    Frames(1);
    // At z = -50 the distance is 70 and 1 - 70 / 20.22 is negative, so the bar keeps the 0.506 it
    // had.
    EXPECT_NEAR(Progress(), 1 - 10 / std::sqrt(409.0f), 1e-4f);
    character->transform().SetPosition({0, 0, 20});
    Frames(1);
    EXPECT_FLOAT_EQ(Progress(), 1);
}

TEST_F(RunnerFeed, OnlySimpleRunnerLevelsFeedTheBar) {
    Make({0, 0, 0}, {0, 0, 20}, game::GameType::OTHER);
    Frames(1);
    // One unit from the end a simple runner would show 1 - 1 / 20 = 0.95, so a bar still at 0
    // proves that nothing feeds it.
    character->transform().SetPosition({0, 0, 19});
    Frames(2);
    EXPECT_EQ(Progress(), 0);
}

TEST_F(RunnerFeed, ACharacterStartingAtTheEndShowsTheLevelComplete) {
    auto* gm = Make({0, 0, 5}, {0, 0, 5}, game::GameType::SIMPLERUNNER);
    Frames(2);
    // With a start distance of 0 the usual ratio would be 0 / 0, so this case needs an answer of
    // its own: a full bar.
    EXPECT_EQ(gm->MaxLevelDistance(), 0);
    EXPECT_FLOAT_EQ(Progress(), 1);
}

} // namespace

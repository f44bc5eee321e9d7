// The stage bar: one piece per step between platforms, centred, filled from the left.
#include "src/hud/UIStageProgressBar.h"

#include "src/gameplay/LevelFlow.h"
#include "tests/hud/HudFixture.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Builds a stage bar in a small HUD world and checks where its pieces sit and how many show as
// filled. Make puts a disabled LevelFlow and the bar into the world and runs one frame, after
// which the pieces exist; Filled then reads progress back from the piece sprites. Tests drive the
// bar either by moves, which change fillRate, or by UpdateBar, which redraws without changing it.
struct StageBar : ::testing::Test {
    test::HudWorld hw;

    // A level flow that never starts: only its platform count matters here.
    UIStageProgressBar* Make(int platforms, float space, float startFill = 0) {
        auto flow = engine::SceneObject::CreateDetached("LevelFlow");
        auto* lf = flow->AddComponent<LevelFlow>();
        lf->SetEnabled(false);
        lf->platforms.resize(size_t(platforms));
        // The flow joins the world ahead of the bar, so the platform count is already there when
        // the bar works out its pieces.
        hw.world.AddRoot(std::move(flow));

        auto piece = std::make_shared<engine::Template>();
        piece->root = engine::SceneObject::CreateDetached("Piece");
        piece->root->AddComponent<engine::RectTransform>()->sizeDelta = {60, 20};
        piece->root->AddComponent<engine::Image>();
        piece->root->transform().SetLocalScale({2, 2, 2});  // the bar lays pieces out at scale 1
        pieceTemplate = piece;

        auto bar = engine::SceneObject::CreateDetached("Stage Bar");
        bar->AddComponent<engine::RectTransform>();
        auto* b = bar->AddComponent<UIStageProgressBar>();
        b->barPieceEmpty = "bar";
        b->barPieceFilled = "panel";
        b->horizontalSpace = space;
        b->barObject = piece;
        b->fillRate = startFill;
        hw.world.AddRoot(std::move(bar), hw.canvas);
        hw.Frame();
        return b;
    }
    // Counts pieces by sprite name and also fails the test if the fill has a gap: filled, empty,
    // filled reports a failure at the third piece yet still returns 2.
    static int Filled(const UIStageProgressBar& b) {
        int n = 0;
        bool contiguous = true;
        for (const auto& piece : b.bars) {
            const bool filled = piece->sprite == "panel";
            EXPECT_TRUE(filled || piece->sprite == "bar");
            if (filled && !contiguous) ADD_FAILURE() << "a filled piece after an empty one";
            if (!filled) contiguous = false;
            n += filled;
        }
        return n;
    }
    std::shared_ptr<engine::Template> pieceTemplate;
};

} // namespace

TEST_F(StageBar, PiecesAreCentredOnePerStep) {
    struct Case { int platforms; float space; std::vector<float> xs; };
    // The row is centred on x = 0, so piece i of n sits at (i - (n - 1) / 2) * space. Five
    // platforms give n = 4, and piece 0 lands at -1.5 * 100 = -150.
    const Case cases[] = {
        {5, 100, {-150, -50, 50, 150}},
        {4, 100, {-100, 0, 100}},
        {3, 60, {-30, 30}},
        {2, 80, {0}},
        {1, 100, {}},
    };
    for (const Case& c : cases) {
        UIStageProgressBar* bar = Make(c.platforms, c.space);
        EXPECT_EQ(UIStageProgressBar::instance.Get(), bar);
        EXPECT_EQ(bar->barCount, c.platforms - 1);
        // Stops here on a size mismatch, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(bar->bars.size(), c.xs.size()) << c.platforms << " platforms";
        for (size_t i = 0; i < c.xs.size(); ++i) {
            engine::SceneObject& piece = bar->bars[i]->sceneObject();
            EXPECT_EQ(piece.Parent(), &bar->sceneObject());
            const engine::Vec2 at = piece.GetComponent<engine::RectTransform>()->AnchoredPosition();
            EXPECT_FLOAT_EQ(at.x, c.xs[i]);
            EXPECT_FLOAT_EQ(at.y, 0);
            EXPECT_EQ(piece.transform().LocalScale(), engine::Vec3(1, 1, 1));
        }
        EXPECT_EQ(Filled(*bar), 0);
        // Both objects go before the next case, so instance and singleton can refer to the pair
        // that case makes.
        hw.world.DestroyNow(&bar->sceneObject());
        hw.world.DestroyNow(&LevelFlow::singleton->sceneObject());
    }
}

TEST_F(StageBar, EachMoveFillsOnePiece) {
    // Four pieces make each move worth 0.25, which a float holds exactly, so four moves reach
    // exactly 1.
    UIStageProgressBar* bar = Make(5, 100);
    for (int move = 1; move <= 4; ++move) {
        bar->IncreaseByOne();
        EXPECT_EQ(Filled(*bar), move);
    }
    EXPECT_FLOAT_EQ(bar->fillRate, 1.0f);
    bar->IncreaseByOne();  // not clamped; only the drawing is
    EXPECT_FLOAT_EQ(bar->fillRate, 1.25f);
    EXPECT_EQ(Filled(*bar), 4);
}

TEST_F(StageBar, UpdateBarDrawsWholePiecesOnly) {
    UIStageProgressBar* bar = Make(5, 100, 0.5f);
    EXPECT_EQ(Filled(*bar), 2);  // the scene's share is shown at start
    // With four pieces, 0.74 covers 2.96 pieces and draws 2, while 1.5 and -1 stop at the ends.
    // The values rise and fall so that pieces must also be emptied again.
    const std::pair<float, int> cases[] = {{0.74f, 2}, {1.5f, 4}, {-1, 0}, {0.25f, 1}, {0.99f, 3}, {1, 4}};
    for (auto [fill, pieces] : cases) {
        bar->UpdateBar(fill);
        EXPECT_EQ(Filled(*bar), pieces) << fill;
    }
    EXPECT_FLOAT_EQ(bar->fillRate, 0.5f);
}

TEST_F(StageBar, TheLastMoveFillsTheLastPieceOfLongLevels) {
    // Twelve single-precision steps of 1/12 sum to just under 1.
    UIStageProgressBar* bar = Make(13, 40);
    for (int move = 1; move <= 12; ++move) {
        bar->IncreaseByOne();
        EXPECT_EQ(Filled(*bar), move);
    }
    // Plain truncation of twelve times this sum would draw only 11 pieces, so the count needs a
    // small tolerance, yet one that still leaves 3.96 pieces at 3 in the test above.
    EXPECT_LT(bar->fillRate, 1.0f);
}

TEST_F(StageBar, AOnePlatformLevelIgnoresMoves) {
    // One platform means no steps, so there is no share of the bar for a move to add and fillRate
    // has to stay at 0.
    UIStageProgressBar* bar = Make(1, 100);
    bar->IncreaseByOne();
    EXPECT_TRUE(bar->bars.empty());
    EXPECT_FLOAT_EQ(bar->fillRate, 0);
}

// Conversions between screen pixels, canvas units, element space and the world.
#include "tests/ui/UiFixture.h"

using namespace engine;

namespace {

TEST(Conversion, ScreenAndCanvasUnits) {
    struct Case {
        Vec2 screen;
        Vec2 pixel, canvas;
    } cases[] = {
        {{1080, 1920}, {540, 100}, {540, 100}},
        {{1080, 2340}, {1080, 2340}, {1080, 2340}},
        {{1536, 2048}, {768, 1024}, {720, 960}},  // wider than the reference: the height matches
        {{960, 540}, {480, 270}, {1920 * 480 / 540.0f, 960}},
        {{540, 960}, {100, 200}, {200, 400}},  // a flying icon's start point on a small window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        test::UiWorld ui(c.screen);
        Vec2 canvas = Ui::ScreenToCanvas(c.pixel);
        EXPECT_NEAR(canvas.x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(canvas.y, c.canvas.y, 1e-3f);
        Vec2 back = Ui::CanvasToScreen(canvas);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3f);
    }
}

TEST(Conversion, WorldToCanvasGoesThroughTheCamera) {
    test::UiWorld ui({540, 960});
    LogCapture log;
    EXPECT_LE(Ui::WorldToCanvas({0, 0, 5}).z, 0);  // no camera yet: behind, with one line
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    Ui::SetWorldToScreen([](Vec3 w) { return Vec3(270 + w.x * 10, 480 + w.y * 10, w.z); });
    EXPECT_TRUE(Ui::HasWorldToScreen());
    Vec3 c = Ui::WorldToCanvas({3, -2, 7});
    EXPECT_NEAR(c.x, (270 + 30) * 2, 1e-3f);
    EXPECT_NEAR(c.y, (480 - 20) * 2, 1e-3f);
    EXPECT_FLOAT_EQ(c.z, 7);

    // A floating "+1" placed beside the point: canvas position of an element under a nested parent.
    auto& canvas = ui.MakeCanvas();
    RectTransform* area = ui.MakeRect(canvas, "Area", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {500, 500}});
    RectTransform* plus = ui.MakeRect(area->sceneObject(), "Plus", {.sizeDelta = {80, 40}});
    plus->SetCanvasPosition(Vec2(c) + Vec2(50, 0));
    EXPECT_NEAR(plus->transform().Position().x, c.x + 50, 1e-3f);
    EXPECT_NEAR(plus->ScreenRect().Center().x, (c.x + 50) / 2, 1e-3f);
}

TEST(Conversion, ScreenPointToElementSpace) {
    test::UiWorld ui({1536, 2048});
    auto& canvas = ui.MakeCanvas();
    RectTransform* area = ui.MakeRect(canvas, "Area", {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {1000, 400}});
    area->transform().SetLocalScale(Vec3(2));
    Vec2 local;
    ASSERT_TRUE(area->ScreenPointToLocal(Vec2(300, 400) * (2048.0f / 1920), local));
    EXPECT_NEAR(local.x, 100, 1e-3f);
    EXPECT_NEAR(local.y, 100, 1e-3f);
    area->transform().SetLocalScale(Vec3(0, 1, 1));
    EXPECT_FALSE(area->ScreenPointToLocal({0, 0}, local));
}

TEST(Conversion, WithoutAWorldQueriesAnswerNothing) {
    // No world is current here (each fixture's world ended with its test).
    EXPECT_EQ(World::Current(), nullptr);
    EXPECT_FALSE(Ui::IsPointerOverControl());
    EXPECT_EQ(Ui::HitTest({0, 0}), nullptr);
    EXPECT_FLOAT_EQ(Ui::CanvasScale(), 1);
    Ui::FeedFrame({.pointerPresent = true, .pointerPressed = true});
}

} // namespace

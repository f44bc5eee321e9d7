// Rectangle layout: anchors, pivots, stretching and nesting on screens of different shapes, and the agreement
// between anchored positions and the object's Transform.
#include "tests/ui/UiFixture.h"

#include "engine/ui/CanvasDraw.h"

#include <glm/gtc/quaternion.hpp>

using namespace engine;
using test::RectSetup;

namespace {

struct Screen {
    Vec2 pixels;
    Vec2 canvas; // canvas units, the screen's shape: 1080 wide on taller screens, 1920 high on wider ones
};
const Screen kScreens[] = {{{1080, 1920}, {1080, 1920}}, {{1080, 2340}, {1080, 2340}}, {{1536, 2048}, {1440, 1920}},
                           {{960, 540}, {1920 * 960 / 540.0f, 1920}}};

TEST(Layout, RectanglesOnThreeScreenShapes) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(testing::Message() << screen.pixels.x << " x " << screen.pixels.y);
        test::UiWorld ui(screen.pixels);
        const float W = screen.canvas.x, H = screen.canvas.y, s = screen.pixels.x / W;
        EXPECT_NEAR(Ui::CanvasScale(), s, 1e-6f);
        EXPECT_NEAR(Ui::CanvasSize().y, H, 1e-3f);
        auto& canvas = ui.MakeCanvas();

        struct Case {
            const char* name;
            RectSetup setup;
            Vec2 min, size; // expected, canvas units
        } cases[] = {
            {"corner", {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}}, {W - 220, H - 130}, {200, 100}},
            {"margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}}, {20, 30}, {W - 40, H - 60}},
            {"bottom strip", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {0, 150}}, {0, 50}, {W, 150}},
            // Vertically stretched over 20..80 % with the pivot a quarter up: the pivot sits at 35 % + 5.
            {"side bar", {{0, 0.2f}, {0, 0.8f}, {0, 0.25f}, {10, 5}, {120, 0}}, {10, 0.2f * H + 5}, {120, 0.6f * H}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            RectTransform* r = ui.MakeRect(canvas, c.name, c.setup);
            test::ExpectRect(r->ScreenRect(), c.min * s, c.size * s, 2e-3f);
            // World positions of screen-canvas elements read in canvas units.
            Vec2 pivotPoint = c.min + c.setup.pivot * c.size;
            EXPECT_NEAR(r->transform().Position().x, pivotPoint.x, 1e-3f);
            EXPECT_NEAR(r->transform().Position().y, pivotPoint.y, 1e-3f);
        }

        // Nesting: a panel pivoted at its corner, a box at the panel's top-right, a strip stretched in the box.
        RectTransform* panel = ui.MakeRect(canvas, "panel", {{0, 0}, {1, 1}, {0, 0}, {20, 30}, {-40, -60}});
        RectTransform* box = ui.MakeRect(panel->sceneObject(), "box", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}});
        RectTransform* strip = ui.MakeRect(box->sceneObject(), "strip", {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-20, 0}});
        Vec2 boxMin{20 + (W - 40) - 110, 30 + (H - 60) - 60};
        test::ExpectRect(panel->ScreenRect(), Vec2(20, 30) * s, Vec2(W - 40, H - 60) * s, 2e-3f);
        test::ExpectRect(box->ScreenRect(), boxMin * s, Vec2(100, 50) * s, 2e-3f);
        test::ExpectRect(strip->ScreenRect(), (boxMin + Vec2(10, 0)) * s, Vec2(80, 25) * s, 2e-3f);
        EXPECT_NEAR(strip->Size().x, 80, 1e-4f);
    }
}

TEST(Layout, ScreenChangeKeepsAnchoredPlacement) {
    test::UiWorld ui({1080, 1920});
    auto& canvas = ui.MakeCanvas();
    RectTransform* top = ui.MakeRect(canvas, "top", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {300, 80}});
    RectTransform* full = ui.MakeRect(canvas, "full", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Ui::SetScreenSize({1080, 2340});
    EXPECT_EQ(top->AnchoredPosition(), Vec2(0, -30));
    EXPECT_NEAR(top->ScreenRect().Max().y, 2340 - 30, 1e-3f);
    EXPECT_NEAR(full->ScreenRect().size.y, 2340, 1e-3f);
    // The canvas root follows the screen: its centre is the new canvas centre.
    EXPECT_NEAR(canvas.transform().Position().y, 1170, 1e-3f);
}

TEST(Layout, AnchoredPositionAndTransformStayInStep) {
    test::UiWorld ui;
    auto& canvas = ui.MakeCanvas();
    RectTransform* panel = ui.MakeRect(canvas, "panel", {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 400}});
    RectTransform* icon = ui.MakeRect(panel->sceneObject(), "icon", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {40, 40}});

    // Setting the anchored position moves the Transform...
    icon->SetAnchoredPosition({-100, -20});
    EXPECT_EQ(icon->transform().Position(), Vec3(100 + 400 - 100, 200 + 400 - 20, 0));
    // ...moving the Transform (a world-position tween does) moves the anchored position.
    icon->transform().SetPosition({300, 500, 0});
    EXPECT_NEAR(icon->AnchoredPosition().x, 300 - 500, 1e-3f);
    EXPECT_NEAR(icon->AnchoredPosition().y, 500 - 600, 1e-3f);
    // A write to the field wins over an older Transform move at the next layout.
    icon->anchoredPosition = {-10, -10};
    ui.Frames(1);
    EXPECT_NEAR(icon->transform().Position().x, 490, 1e-3f);
    // A size change of the parent keeps the child's anchored position.
    panel->sizeDelta = {200, 200};
    Ui::RefreshLayout();
    EXPECT_NEAR(icon->transform().Position().x, 100 + 200 - 10, 1e-3f);
    EXPECT_EQ(icon->AnchoredPosition(), Vec2(-10, -10));

    // Placing the pivot on a canvas point.
    icon->SetCanvasPosition({150, 250});
    EXPECT_NEAR(icon->CanvasPosition().x, 150, 1e-3f);
    EXPECT_NEAR(icon->AnchoredPosition().y, 250 - 400, 1e-3f);
}

TEST(Layout, CopiesKeepTheirPlacement) {
    test::UiWorld ui;
    auto& canvas = ui.MakeCanvas();
    auto proto = SceneObject::CreateDetached("Message");
    auto* protoRect = proto->AddComponent<RectTransform>();
    protoRect->anchoredPosition = {0, -200};

    // Made at the origin of its parent: the template's anchored position holds.
    SceneObject* atOrigin = ui.world.Instantiate(proto.get(), &canvas);
    EXPECT_EQ(atOrigin->GetComponent<RectTransform>()->AnchoredPosition(), Vec2(0, -200));
    EXPECT_NEAR(atOrigin->transform().Position().y, 960 - 200, 1e-3f);
    // Made at a world position (a praise text at its message point): the position holds.
    SceneObject* placed = ui.world.Instantiate(proto.get(), Vec3(300, 1500, 0), kIdentity, &canvas);
    ui.Frames(1);
    EXPECT_NEAR(placed->transform().Position().x, 300, 1e-3f);
    EXPECT_NEAR(placed->transform().Position().y, 1500, 1e-3f);
    EXPECT_NEAR(placed->GetComponent<RectTransform>()->AnchoredPosition().x, 300 - 540, 1e-3f);
}

TEST(Layout, RotationAndScaleComeFromTheTransform) {
    test::UiWorld ui({540, 960});  // half the reference: 0.5 pixels per canvas unit
    auto& canvas = ui.MakeCanvas();
    RectTransform* r = ui.MakeRect(canvas, "turned", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}});
    r->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
    r->transform().SetLocalScale(Vec3(2));
    // The bottom-left corner (-100, -50) turned a quarter counter-clockwise lands at (50, -100) from the centre.
    auto corners = r->ScreenCorners();
    EXPECT_NEAR(corners[0].x, (540 + 50) * 0.5f, 1e-3f);
    EXPECT_NEAR(corners[0].y, (960 - 100) * 0.5f, 1e-3f);

    r->sceneObject().AddComponent<Image>();
    std::vector<CanvasDrawItem> items;
    CollectCanvasDraw(ui.world, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].rotation, 90, 1e-3f);
    test::ExpectRect(items[0].rect, Vec2(270 - 50, 480 - 25), {100, 50});
}

} // namespace

// Notches and rounded corners: with safe-area insets fed by the platform, a screen canvas lays its elements
// out in the rest of the screen, and drawing, hit tests and world positions agree on where they went.
TEST(Layout, ScreenCanvasKeepsToTheSafeArea) {
    test::UiWorld ui({1080, 2340});
    const float W = 1080, H = 2340;
    const Vec4 insets{0, 60, 30, 120}; // left, bottom, right, top, pixels (one pixel per canvas unit here)
    Ui::FeedFrame({.screenSize = {W, H}, .safeAreaInsets = insets});
    EXPECT_EQ(Ui::SafeAreaOrigin(), Vec2(0, 60));
    EXPECT_EQ(Ui::SafeAreaSize(), Vec2(W - 30, H - 180));
    auto& canvas = ui.MakeCanvas();
    RectTransform* corner = ui.MakeRect(canvas, "corner", {{1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}});
    corner->sceneObject().AddComponent<Image>();
    RectTransform* margins = ui.MakeRect(canvas, "margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}});
    Ui::RefreshLayout();

    const Vec2 cornerMin{W - 30 - 220, H - 120 - 130};
    test::ExpectRect(corner->ScreenRect(), cornerMin, {200, 100});
    test::ExpectRect(margins->ScreenRect(), {20, 60 + 30}, {W - 30 - 40, H - 180 - 60});
    EXPECT_NEAR(corner->transform().Position().x, cornerMin.x + 200, 1e-3f);
    EXPECT_NEAR(corner->transform().Position().y, cornerMin.y + 100, 1e-3f);
    EXPECT_EQ(Ui::HitTest(cornerMin + Vec2(100, 50)), &corner->sceneObject());
    // Where it would stand on the whole screen is under the notch now, and empty.
    EXPECT_EQ(Ui::HitTest({W - 30, H - 40}), nullptr);

    // Insets that meet leave no room, never a negative one; none give the whole screen back.
    Ui::FeedFrame({.screenSize = {W, H}, .safeAreaInsets = {700, 0, 700, 0}});
    EXPECT_EQ(Ui::SafeAreaSize().x, 0);
    Ui::FeedFrame({.screenSize = {W, H}});
    Ui::RefreshLayout();
    test::ExpectRect(corner->ScreenRect(), {W - 220, H - 130}, {200, 100});
}

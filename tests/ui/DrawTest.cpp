// Draw items: order, alpha inherited through canvas groups, pixel rectangles, images, labels, sliders,
// world-space canvases and world-space text.
#include "tests/ui/UiFixture.h"

#include "engine/ui/CanvasDraw.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Checks what the UI hands over for drawing, without rendering anything. Each test builds a small
// hierarchy in a UiWorld, lets CollectCanvasDraw or CollectWorldTexts flatten it into a list of
// items, and compares their order, colours, pixel rectangles or text. Several tests change a
// component and collect again into the same vector, which works because a collect replaces the
// earlier contents.
struct SpriteStub : Asset {
    TOPPLE_ASSET(SpriteStub)
};

// An object with both an image and a label yields two items with the same source name, so the
// suffix tells them apart.
std::vector<std::string> Names(const std::vector<CanvasDrawItem>& items) {
    std::vector<std::string> out;
    for (const auto& it : items)
        out.push_back(it.source->name() + (it.kind == CanvasDrawKind::Text ? ":text" : ""));
    return out;
}

TEST(CanvasDraw, OrderFollowsSortOrderAndHierarchy) {
    test::UiWorld ui;
    auto& top = ui.MakeCanvas("Top", 10);
    auto& base = ui.MakeCanvas("Base", 0);
    ui.MakeImage(top, "Popup", {});
    Image* panel = ui.MakeImage(base, "Panel", {});
    panel->sceneObject().AddComponent<TextLabel>()->text = "Title";
    ui.MakeImage(panel->sceneObject(), "Icon", {});
    ui.MakeImage(base, "Footer", {});
    Image* hidden = ui.MakeImage(base, "Hidden", {});
    hidden->sceneObject().SetActive(false);
    ui.MakeImage(base, "Off", {})->SetEnabled(false);

    std::vector<CanvasDrawItem> items;
    CollectCanvasDraw(ui.world, items);
    // Popup comes last although its canvas was created first, because sort order 10 is above 0. A
    // panel's own text follows its image and precedes its children. The inactive object and the
    // disabled image yield no item.
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Panel", "Panel:text", "Icon", "Footer", "Popup"}));

    // Dropping below the other canvas's 0 moves Top's items to the front of the list, so they are
    // drawn first and end up underneath.
    top.GetComponent<Canvas>()->sortOrder = -1;
    CollectCanvasDraw(ui.world, items);
    EXPECT_EQ(Names(items).front(), "Popup");
}

TEST(CanvasDraw, AlphaMultipliesThroughNestedGroups) {
    test::UiWorld ui;
    auto& canvas = ui.MakeCanvas();
    Image* panel = ui.MakeImage(canvas, "Panel", {});
    auto* outer = panel->sceneObject().AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    Image* inner = ui.MakeImage(panel->sceneObject(), "Inner", {});
    inner->color = {1, 0, 0, 0.8f};
    auto* innerGroup = inner->sceneObject().AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    auto* label = ui.MakeRect(inner->sceneObject(), "Label", {})->sceneObject().AddComponent<TextLabel>();
    label->text = "x";
    label->outline = true;

    std::vector<CanvasDrawItem> items;
    CollectCanvasDraw(ui.world, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
    // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(items[1].color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(items[1].color.r, 1);
    // The label gets the groups' 0.5 * 0.5 but not the 0.8 of the image on its own object: a
    // colour's alpha is not inherited, only a group's is. The outline fades by the same factor.
    EXPECT_FLOAT_EQ(items[2].color.a, 0.25f);
    EXPECT_FLOAT_EQ(items[2].outlineColor.a, 0.25f);

    innerGroup->SetEnabled(false);  // a disabled group has no effect
    CollectCanvasDraw(ui.world, items);
    // Only the outer group's 0.5 is left.
    EXPECT_FLOAT_EQ(items[2].color.a, 0.5f);
}

TEST(CanvasDraw, ItemsCarryPixelsAndTheirComponentsSettings) {
    test::UiWorld ui({1536, 2048});  // 1.0667 pixels per canvas unit: the height matches
    const float s = 2048.0f / 1920;
    auto& canvas = ui.MakeCanvas();
    Image* bar = ui.MakeImage(canvas, "Bar", {{0, 1}, {0, 1}, {0, 1}, {40, -40}, {500, 60}});
    auto sprite = std::make_shared<SpriteStub>();
    sprite->name = "bar_fill";
    bar->SetSprite(sprite);
    bar->fillMethod = ImageFillMethod::Radial360;
    bar->fillOrigin = ImageFillOrigin::Top;
    bar->fillClockwise = false;
    // Written past the range on purpose: the field takes 1.7 as it is, and the collected item must
    // carry 1.
    bar->fillAmount = 1.7f;
    bar->preserveAspect = true;
    auto* label = bar->sceneObject().AddComponent<TextLabel>();
    label->text = "LEVEL 12";
    label->size = 90;
    label->alignment = HorizontalAlignment::Left;
    label->outline = true;
    label->outlineWidth = 0.1f;
    auto* button = bar->sceneObject().AddComponent<Button>();
    button->interactable = false;

    std::vector<CanvasDrawItem> items;
    CollectCanvasDraw(ui.world, items);
    ASSERT_EQ(items.size(), 2u);
    const CanvasDrawItem& image = items[0];
    // Anchor and pivot are both the top-left corner, so the bar's top is at 1920 - 40 = 1880 units
    // and its bottom 60 lower, at 1820. The rectangle's position is its lower-left corner with y
    // pointing up, and position and size are both scaled to pixels.
    test::ExpectRect(image.rect, Vec2(40, 1920 - 40 - 60) * s, Vec2(500, 60) * s, 2e-3f);
    EXPECT_EQ(image.pivot, Vec2(0, 1));
    EXPECT_EQ(image.sprite, sprite.get());
    EXPECT_EQ(image.spriteName, "bar_fill");
    EXPECT_EQ(image.fillMethod, ImageFillMethod::Radial360);
    EXPECT_EQ(image.fillOrigin, ImageFillOrigin::Top);
    EXPECT_FALSE(image.fillClockwise);
    EXPECT_FLOAT_EQ(image.fillAmount, 1);
    EXPECT_TRUE(image.preserveAspect);
    EXPECT_EQ(image.color, button->disabledColor);  // tinted by the button's state

    const CanvasDrawItem& text = items[1];
    EXPECT_EQ(text.text, "LEVEL 12");
    EXPECT_NEAR(text.textSize, 90 * s, 1e-3f);
    // The outline width is a share of the text size: 0.1 * 90 = 9 units, which is 9.6 pixels here.
    EXPECT_NEAR(text.outlineWidth, 9 * s, 1e-3f);
    EXPECT_EQ(text.alignment, HorizontalAlignment::Left);
    EXPECT_EQ(text.rect, image.rect);
}

TEST(CanvasDraw, SliderDrivesItsFillRectangle) {
    test::UiWorld ui;
    auto& canvas = ui.MakeCanvas();
    RectTransform* track = ui.MakeRect(canvas, "Track", {.sizeDelta = {800, 40}});
    RectTransform* fill = ui.MakeRect(track->sceneObject(), "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    fill->sceneObject().AddComponent<Image>();
    auto* slider = track->sceneObject().AddComponent<Slider>();
    slider->fillRect = fill;
    slider->minValue = 10;
    slider->maxValue = 20;

    // The fill covers the value's share of the range along the direction. In 10..20, the value 14
    // is 0.4, so 0.4 * 800 = 320 pixels, starting at 940 - 320 = 620 when running right to left.
    // Bottom to top, 15 is half of the 40 pixel height. A value below the minimum gives a fill of
    // zero width, and it still yields an item.
    struct Case {
        SliderDirection direction;
        float value;
        Vec2 min, size; // pixels, the track spans x 140..940, y 940..980
    } cases[] = {
        {SliderDirection::LeftToRight, 14, {140, 940}, {320, 40}},
        {SliderDirection::RightToLeft, 14, {940 - 320, 940}, {320, 40}},
        {SliderDirection::BottomToTop, 15, {140, 940}, {800, 20}},
        {SliderDirection::LeftToRight, 99, {140, 940}, {800, 40}}, // clamped to maxValue
        {SliderDirection::LeftToRight, 0, {140, 940}, {0, 40}},
    };
    std::vector<CanvasDrawItem> items;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        slider->direction = c.direction;
        slider->value = c.value;  // a plain field write is picked up at layout
        CollectCanvasDraw(ui.world, items);
        ASSERT_EQ(items.size(), 1u);
        test::ExpectRect(items[0].rect, c.min, c.size);
    }
    // Unlike a field write, SetValue moves the fill's anchor without a collect in between: (12.5 -
    // 10) / 10 = 0.25. The last case left the direction at left to right, so the share shows up in
    // anchorMax.x.
    slider->SetValue(12.5f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.25f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
}

// A camera looking along +z from z = -10: 100 pixels per metre at the screen centre, shrinking with depth.
Vec3 FakeCamera(Vec3 w) {
    // Depth is measured from the camera, so z = 0 gives 10 and 1000 / 10 = 100 pixels per metre.
    // Points with z below -10 get a negative depth, which marks them as behind the camera; z = -10
    // itself would divide by zero.
    float depth = w.z + 10;
    return {540 + w.x * 1000 / depth, 960 + w.y * 1000 / depth, depth};
}

TEST(CanvasDraw, WorldCanvasesGoUnderScreenCanvasesFarFirst) {
    test::UiWorld ui;
    Ui::SetWorldToScreen(FakeCamera);
    ui.MakeImage(ui.MakeCanvas("Hud"), "HudImage", {});
    // Builds a world canvas of 200 by 40 units, which worldScale 0.01 turns into 2 m by 0.4 m,
    // with one image stretched over all of it.
    auto makeBar = [&](const char* name, Vec3 at) {
        auto& o = ui.world.CreateObject(name);
        auto* rect = o.AddComponent<RectTransform>();
        rect->sizeDelta = {200, 40};
        auto* c = o.AddComponent<Canvas>();
        c->renderMode = CanvasRenderMode::WorldSpace;
        c->worldScale = 0.01f;
        o.transform().SetPosition(at);
        ui.MakeImage(o, (std::string(name) + "Fill").c_str(), {{0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
        return &o;
    };
    makeBar("Near", {1, 2, 0});
    makeBar("Far", {0, 0, 10});
    makeBar("Behind", {0, 0, -20});

    std::vector<CanvasDrawItem> items;
    CollectCanvasDraw(ui.world, items);
    // Depths are 20 for Far and 10 for Near, so the farther bar is drawn first and the nearer one
    // can cover it. Behind has depth -10 and yields nothing.
    EXPECT_EQ(Names(items), (std::vector<std::string>{"FarFill", "NearFill", "HudImage"}));
    // The near bar: 2 m by 0.4 m at depth 10, 100 px per metre, its fill pivoted at the left edge.
    const CanvasDrawItem& nearFill = items[1];
    EXPECT_TRUE(nearFill.worldCanvas);
    EXPECT_NEAR(nearFill.depth, 10, 1e-4f);
    // The bar's centre projects to (540 + 100, 960 + 200); taking off half its size, 100 by 20
    // pixels, gives the lower-left corner (540, 1140).
    test::ExpectRect(nearFill.rect, {540 + 100 - 100, 960 + 200 - 20}, {200, 40}, 1e-2f);
    EXPECT_NEAR(items[0].rect.size.x, 100, 1e-2f);  // twice as far, half as big
}

// Misuse found while drawing: one warning naming the fix, however many frames draw, and nothing drawn.
TEST(CanvasDraw, MisuseIsReportedOnceAndSkipped) {
    struct Case {
        const char* name;
        // A plain function pointer, so the build lambdas cannot capture anything and get their
        // world as the argument.
        void (*build)(test::UiWorld&);
        const char* message;
    } cases[] = {
        {"world canvas without a camera",
         [](test::UiWorld& ui) {
             auto& o = ui.world.CreateObject("Bar");
             o.AddComponent<RectTransform>();
             o.AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
             o.AddComponent<Image>();
         },
         "Ui::SetWorldToScreen"},
        {"image without a rectangle",
         [](test::UiWorld& ui) { ui.world.CreateObject("Loose", &ui.MakeCanvas()).AddComponent<Image>(); },
         "\"Canvas/Loose\" is drawn on a canvas but has no RectTransform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::UiWorld ui;
        c.build(ui);
        // Created after the build, so the one warning counted below belongs to the two collects,
        // which stand for two frames.
        LogCapture log;
        std::vector<CanvasDrawItem> items;
        CollectCanvasDraw(ui.world, items);
        CollectCanvasDraw(ui.world, items);
        EXPECT_TRUE(items.empty());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(c.message));
    }
}

TEST(CanvasDraw, LabelsOutsideCanvasesAreWorldText) {
    test::UiWorld ui;
    auto& gate = ui.world.CreateObject("Gate");
    gate.transform().SetPosition({2, 1, 5});
    gate.transform().SetLocalScale(Vec3(3));
    auto* label = ui.world.CreateObject("Label", &gate).AddComponent<TextLabel>();
    label->text = "x3";
    label->size = 0.5f;
    label->outline = true;
    label->outlineWidth = 0.1f;
    auto& canvas = ui.MakeCanvas();
    ui.MakeRect(canvas, "OnCanvas", {})->sceneObject().AddComponent<TextLabel>()->text = "LEVEL 1";
    // A label that is given no text yields no item, and the one on the canvas belongs to the
    // canvas list, so only "x3" is expected.
    ui.world.CreateObject("Empty").AddComponent<TextLabel>();

    std::vector<WorldTextItem> texts;
    CollectWorldTexts(ui.world, texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "x3");
    EXPECT_EQ(texts[0].position, Vec3(2, 1, 5));
    // The parent's scale applies to the size: 0.5 * 3 = 1.5. The outline is a share of that, 0.1 *
    // 1.5 = 0.15.
    EXPECT_FLOAT_EQ(texts[0].size, 1.5f);
    EXPECT_FLOAT_EQ(texts[0].outlineWidth, 0.15f);

    // Destroying the gate takes its child label along, so the next collect must empty the list.
    ui.world.DestroyNow(&gate);
    CollectWorldTexts(ui.world, texts);
    EXPECT_TRUE(texts.empty());
}

} // namespace

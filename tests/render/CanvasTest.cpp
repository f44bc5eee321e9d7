// The canvas on screen: anchoring across viewport shapes, fills, 9-slicing and text.
#include "GlFixture.h"

#include "engine/render/SpriteCanvas.h"
#include "engine/ui/Image.h"

namespace engine::test {
namespace {

// Draws canvas items through the real renderer and checks the pixels that come back. Each test
// fills the canvas list of a plain frame, renders it into a bitmap and samples points with
// PixelAt, whose coordinates have y pointing up. Setting canvasReferenceWidth to 0 makes canvas
// units equal to pixels; the anchoring test leaves it alone in order to check the scaling. Where
// the engine has its own answer, such as FillCovers or MeasureText, the picture is compared with
// that.
class CanvasTest : public GlTest {};

const Color kQuad{0.95f, 0.6f, 0.1f};

TEST_F(CanvasTest, QuadAnchoredTopRightStaysTopRightOnEveryViewportShape) {
    for (Vec2 viewport : {Vec2(540, 960), Vec2(960, 540)}) {
        SCOPED_TRACE(testing::Message() << viewport.x << "x" << viewport.y);
        RenderFrame frame = PlainFrame(viewport);
        // The position counts from the anchor, here the top right corner, so the quad spans 110 to
        // 10 units inward on both axes.
        frame.canvas.push_back(CanvasQuad{.rect = {{-110, -110}, {100, 100}}, .anchor = {1, 1}, .color = kQuad});
        const Bitmap image = RenderAndRead(frame);
        // 1080 canvas units across the width, whatever the height.
        const float s = viewport.x / 1080;
        // At 540 pixels wide the scale is 0.5, so the quad runs from 55 to 5 pixels in from the
        // corner: x 485 to 535, y 905 to 955 on the tall viewport.
        const Vec2 min = viewport - Vec2(110 * s), max = viewport - Vec2(10 * s);
        EXPECT_TRUE(Near(PixelAt(image, (min.x + max.x) / 2, (min.y + max.y) / 2), kQuad));
        EXPECT_TRUE(Near(PixelAt(image, min.x + 2, max.y - 2), kQuad));
        EXPECT_FALSE(Near(PixelAt(image, min.x - 3, max.y - 2), kQuad));
        EXPECT_FALSE(Near(PixelAt(image, max.x - 2, min.y - 3), kQuad));
        EXPECT_FALSE(Near(PixelAt(image, max.x + 3, max.y - 2), kQuad));
        // The opposite corner would be lit if the anchor were ignored and the quad placed from the
        // bottom left.
        EXPECT_FALSE(Near(PixelAt(image, 20, 20), kQuad));
    }
}

// Fills must cover exactly what the canvas's hit testing says they cover.
TEST_F(CanvasTest, FillsCoverWhatTheCanvasSaysTheyCover) {
    // The fill method is listed twice because hit testing and rendering have separate enums for
    // it; the two entries in a row must describe the same fill.
    struct Case {
        ImageFillMethod method;
        FillMethod fill;
        ImageFillOrigin origin;
        bool clockwise;
        float amount;
    };
    const Case cases[] = {
        {ImageFillMethod::Horizontal, FillMethod::Horizontal, ImageFillOrigin::Left, true, 0.5f},
        {ImageFillMethod::Horizontal, FillMethod::Horizontal, ImageFillOrigin::Right, true, 0.3f},
        {ImageFillMethod::Vertical, FillMethod::Vertical, ImageFillOrigin::Bottom, true, 0.3f},
        {ImageFillMethod::Vertical, FillMethod::Vertical, ImageFillOrigin::Top, true, 0.6f},
        {ImageFillMethod::Radial360, FillMethod::Radial, ImageFillOrigin::Top, true, 0.25f},
        {ImageFillMethod::Radial360, FillMethod::Radial, ImageFillOrigin::Top, false, 0.25f},
        {ImageFillMethod::Radial360, FillMethod::Radial, ImageFillOrigin::Left, true, 0.5f},
        {ImageFillMethod::Radial360, FillMethod::Radial, ImageFillOrigin::Bottom, false, 0.7f},
        {ImageFillMethod::Radial360, FillMethod::Radial, ImageFillOrigin::Right, true, 0.1f},
    };
    const CanvasRect rect{{28, 28}, {200, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.method) << " origin " << int(c.origin) << " cw " << c.clockwise << " " << c.amount);
        RenderFrame frame = PlainFrame({256, 256});
        frame.canvasReferenceWidth = 0; // canvas units are pixels
        // The origin is converted by number, which holds only while ImageFillOrigin and FillOrigin
        // list their values in the same order.
        frame.canvas.push_back(CanvasQuad{.rect = rect, .color = kQuad, .fill = c.fill, .fillAmount = c.amount,
                                          .fillOrigin = FillOrigin(int(c.origin)), .fillClockwise = c.clockwise});
        const Bitmap image = RenderAndRead(frame);
        int wrong = 0;
        // Ten samples along each axis, from 0.05 to 0.95 of the rectangle, fall 20 pixels apart on
        // its 200 pixel sides.
        for (float v = 0.05f; v < 1; v += 0.1f)
            for (float u = 0.05f; u < 1; u += 0.1f) {
                // Skip points within a few pixels of the fill's edge, where anti-aliasing decides.
                bool here = FillCovers(c.method, c.origin, c.clockwise, c.amount, {u, v});
                bool nearEdge = false;
                // A point is near the edge if moving it 0.02, which is 4 pixels here, in one of
                // four directions changes the answer.
                for (Vec2 d : {Vec2(0.02f, 0), Vec2(-0.02f, 0), Vec2(0, 0.02f), Vec2(0, -0.02f)})
                    nearEdge |= FillCovers(c.method, c.origin, c.clockwise, c.amount, Vec2(u, v) + d) != here;
                if (nearEdge) continue;
                const Vec2 p = rect.position + Vec2(u, v) * rect.size;
                // Counts disagreement both ways, a lit pixel where nothing should be and a missing
                // one where the fill should be. Counting gives one failure per case instead of one
                // per point.
                wrong += Near(PixelAt(image, p.x, p.y), kQuad, 0.05f) != here;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(CanvasTest, NineSliceKeepsCornersRoundWhenStretched) {
    // Unsliced, the 128 pixel sprite is stretched to 216 by 120, so its 34 pixel corner grows to
    // about 57 pixels wide. Sliced at half scale it stays at 17, which is why a point 30 pixels
    // along tells the two apart.
    const Sprite panel = RoundedRectSprite(128, 128, 34);
    const CanvasRect rect{{20, 60}, {216, 120}};
    auto render = [&](bool sliced) {
        RenderFrame frame = PlainFrame({256, 256});
        frame.canvasReferenceWidth = 0;
        frame.canvas.push_back(CanvasQuad{.rect = rect, .sprite = &panel, .color = kQuad, .sliced = sliced, .sliceScale = 0.5f});
        return RenderAndRead(frame);
    };
    const Bitmap sliced = render(true), stretched = render(false);
    // With y up, the top edge is the rectangle's maximum y.
    const Vec2 topLeft(rect.position.x, rect.Max().y);
    // The corner itself is cut away in both.
    EXPECT_FALSE(Near(PixelAt(sliced, topLeft.x + 1, topLeft.y - 1), kQuad, 0.1f));
    // Just past the sliced corner (radius 34 px at half scale) the edge is straight and filled...
    EXPECT_TRUE(Near(PixelAt(sliced, topLeft.x + 30, topLeft.y - 2), kQuad, 0.1f));
    EXPECT_TRUE(Near(PixelAt(sliced, topLeft.x + 2, topLeft.y - 30), kQuad, 0.1f));
    // ...where the stretched picture still curves away.
    EXPECT_FALSE(Near(PixelAt(stretched, topLeft.x + 30, topLeft.y - 2), kQuad, 0.1f));
    EXPECT_TRUE(Near(PixelAt(sliced, rect.Centre().x, rect.Centre().y), kQuad));
}

TEST_F(CanvasTest, TextDrawsGlyphPixelsInsideItsMeasuredBox) {
    const Font& font = Font::Default();
    ASSERT_TRUE(font.Valid());
    RenderFrame frame = PlainFrame({320, 160});
    frame.canvasReferenceWidth = 0;
    const CanvasRect rect{{10, 40}, {300, 80}};
    frame.canvas.push_back(CanvasText{.rect = rect, .text = "HELLO", .size = 48, .color = Color::White()});
    const Bitmap image = RenderAndRead(frame);
    int lit = 0, outside = 0;
    float minX = 1e9f, maxX = -1e9f;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Samples are taken at pixel centres, and bitmap rows run downwards while the screen's
            // y runs up: in a 160 pixel high image, row 0 becomes y = 159.5.
            const float sx = x + 0.5f, sy = image.height - y - 0.5f; // screen coordinates, y up
            // White text has a red value of 1, so this threshold leaves out the fainter pixels on
            // glyph edges.
            if (PixelAt(image, sx, sy).r < 0.6f) continue;
            ++lit;
            if (!rect.Contains({sx, sy})) ++outside;
            minX = std::min(minX, sx);
            maxX = std::max(maxX, sx);
        }
    EXPECT_GT(lit, 800);
    EXPECT_EQ(outside, 0);
    const float width = MeasureText(font, "HELLO", 48).x;
    EXPECT_NEAR(maxX - minX, width, width * 0.1f);       // the ink spans the measured advance, less bearings
    EXPECT_NEAR((minX + maxX) / 2, rect.Centre().x, 4.0f); // centred by default
}

TEST_F(CanvasTest, TextOutlineAndShadowDrawAroundTheGlyphs) {
    auto darkPixels = [&](float outline, Vec2 shadow) {
        RenderFrame frame = PlainFrame({320, 160});
        frame.canvasReferenceWidth = 0;
        // A white background leaves the outline and the shadow as the only dark things that can be
        // drawn.
        frame.sky.top = frame.sky.horizon = Color::White();
        frame.canvas.push_back(CanvasText{.rect = {{10, 40}, {300, 80}}, .text = "HELLO", .size = 48,
                                          .color = {1, 0.8f, 0.2f}, .outlineWidth = outline,
                                          .outlineColor = Color::Black(), .shadowOffset = shadow, .shadowColor = {0, 0, 0, 1}});
        const Bitmap image = RenderAndRead(frame);
        int dark = 0;
        // Only the first byte of each four, the red one, is tested. The text and the sky both have
        // full red, so neither adds to the count.
        for (size_t i = 0; i < image.rgba.size(); i += 4) dark += image.rgba[i] < 60;
        return dark;
    };
    // The baseline: with no outline and no shadow offset nothing dark may appear, even though both
    // colours are set to black.
    EXPECT_EQ(darkPixels(0, {0, 0}), 0);
    const int outlined = darkPixels(3, {0, 0});
    EXPECT_GT(outlined, 300);
    EXPECT_GT(darkPixels(0, {3, -3}), 100);
    EXPECT_GT(darkPixels(5, {0, 0}), outlined); // a wider outline darkens more
}

} // namespace
} // namespace engine::test

#include "engine/render/SpriteCanvas.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

uint8_t AlphaAt(const Sprite& s, float u, float v) {  // u, v in 0..1 from the top-left
    return s.bitmap.At(std::min(int(u * s.Width()), s.Width() - 1), std::min(int(v * s.Height()), s.Height() - 1))[3];
}

TEST(SpriteCanvasTest, CanvasIsYUpAndPaintsGreyOverAlphaWithAntiAliasedEdges) {
    SpriteCanvas c(32, 16);
    c.Paint([](Vec2 p) { return sdf::Circle(p, {8, 4}, 4); }, 0.5f);  // low on the canvas: bottom rows of the bitmap
    c.Cut([](Vec2 p) { return sdf::Circle(p, {8, 4}, 1.5f); });
    const Sprite s = c.ToSprite();
    ASSERT_EQ(s.Width(), 32);
    ASSERT_EQ(s.Height(), 16);
    EXPECT_EQ(s.bitmap.At(10, 16 - 1 - 4)[3], 255);      // inside the ring, row 4 from the bottom
    EXPECT_EQ(s.bitmap.At(10, 16 - 1 - 4)[0], 128);      // in its grey
    EXPECT_EQ(s.bitmap.At(10, 4)[3], 0);                 // the same row counted from the top is clear
    EXPECT_LT(s.bitmap.At(8, 16 - 1 - 4)[3], 40);        // the cut hole
    const uint8_t edge = s.bitmap.At(11, 16 - 1 - 4)[3]; // the pixel the circle's edge crosses
    EXPECT_EQ(s.bitmap.At(12, 16 - 1 - 4)[3], 0);        // and the one past it
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

TEST(SpriteCanvasTest, RoundedRectsCarryANineSliceBorderInsideTheirCorners) {
    const Sprite s = RoundedRectSprite(96, 40, 16);
    EXPECT_EQ(s.border, Vec4(18));
    EXPECT_GT(AlphaAt(s, 0.5f, 0.5f), 200);
    EXPECT_LT(AlphaAt(s, 0.01f, 0.02f), 40);              // the rounded corner is clear
    EXPECT_GT(AlphaAt(s, 0.5f, 1.5f / s.Height()), 200);  // the straight edge is covered just inside
}

TEST(SpriteCanvasTest, EngineSpritesAreWhiteAndSoftFadesToClear) {
    const Sprite white = WhiteSprite(), soft = SoftSprite();
    EXPECT_EQ(white.name, "white");
    EXPECT_EQ(soft.name, "soft");
    for (size_t i = 0; i < white.bitmap.rgba.size(); ++i) ASSERT_EQ(white.bitmap.rgba[i], 255);
    EXPECT_GT(AlphaAt(soft, 0.5f, 0.5f), 240);
    EXPECT_EQ(AlphaAt(soft, 0, 0), 0);
    const uint8_t half = AlphaAt(soft, 0.75f, 0.5f);
    EXPECT_GT(half, 60);
    EXPECT_LT(half, 200);
}

} // namespace
} // namespace engine

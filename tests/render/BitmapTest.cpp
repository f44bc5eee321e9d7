#include "engine/render/Bitmap.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A bitmap whose red channel is 10 * column + row and whose alpha is 255 everywhere.
Bitmap Ramp(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            b.At(x, y)[0] = uint8_t(10 * x + y);
            b.At(x, y)[3] = 255;
        }
    return b;
}

TEST(BitmapTest, HalfSizeAveragesTheBoxEachPixelCovers) {
    struct Case {
        int w, h;          // source size
        int outW, outH;    // next level's size
        int x, y;          // a pixel of the next level
        int red;           // the mean of the source pixels under it
    };
    const Case cases[] = {
        {4, 4, 2, 2, 0, 0, 6},    // (0+1+10+11) / 4 = 5.5, rounded
        {4, 4, 2, 2, 1, 1, 28},   // (22+23+32+33) / 4 = 27.5
        {5, 2, 2, 1, 1, 0, 31},   // the odd last column joins the box: columns 2..4, rows 0..1 (183 / 6)
        {1, 4, 1, 2, 0, 1, 3},    // a one-pixel-wide column only halves in height
        {3, 1, 1, 1, 0, 0, 10},   // 3 x 1 becomes 1 x 1, the mean of all three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Bitmap half = HalfSize(Ramp(c.w, c.h));
        ASSERT_EQ(half.width, c.outW);
        ASSERT_EQ(half.height, c.outH);
        EXPECT_EQ(half.At(c.x, c.y)[0], c.red);
        EXPECT_EQ(half.At(c.x, c.y)[3], 255);
    }
}

TEST(BitmapTest, HalfSizeOfNothingOrOfTooFewBytesIsEmpty) {
    EXPECT_TRUE(HalfSize(Bitmap()).Empty());
    Bitmap shortOfBytes(4, 4);
    shortOfBytes.rgba.resize(8);
    EXPECT_TRUE(HalfSize(shortOfBytes).Empty());
}

} // namespace
} // namespace engine

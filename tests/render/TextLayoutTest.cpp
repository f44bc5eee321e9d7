/*
 * Exercises the font and text functions on the real default font, from glyph lookup through
 * measuring and wrapping to placing a line in a box. Exact widths depend on the font, so the
 * expectations are mostly ratios, bounds or values derived from the font's own metrics. The
 * measuring function serves as the yardstick for the wrapped lines and for the size that layout
 * reports. UTF-8 decoding is checked apart, without a font.
 */
#include "engine/render/Mesh.h"
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Uses EXPECT because ASSERT would return without a value and so compiles only in void functions.
// A caller therefore carries on with an invalid font unless it asserts Valid() itself.
const Font& TheFont() {
    const Font& font = Font::Default();
    EXPECT_TRUE(font.Valid()) << "the build copies the font to <build>/fonts; TOPPLE_FONT overrides";
    return font;
}

Bounds GlyphBounds(const TextLayout& layout) {
    // Starts inside out so that the first glyph sets both corners. A layout without glyphs would
    // return this inverted box, so check the glyph count before using the result.
    Bounds b{Vec3(1e9f), Vec3(-1e9f)};
    for (const PlacedGlyph& g : layout.glyphs) {
        b.min = glm::min(b.min, Vec3(g.min, 0));
        b.max = glm::max(b.max, Vec3(g.max, 0));
    }
    return b;
}

TEST(FontTest, DefaultFontHasTheGlyphsTheGameWrites) {
    const Font& font = TheFont();
    ASSERT_TRUE(font.Valid());
    for (char32_t c : std::u32string(U"AZaz09!?%x×éü€")) {
        const Glyph* g = font.Find(c);
        ASSERT_NE(g, nullptr);
        // A non-null glyph proves little, since Find hands back '?' for a missing character; only
        // the codepoint shows that the font really has it.
        EXPECT_EQ(g->codepoint, c) << uint32_t(c);
        EXPECT_GT(g->size.x, 0);
        EXPECT_GT(g->advance, 0);
    }
    EXPECT_EQ(font.Find(U' ')->size.x, 0);
    EXPECT_GT(font.Find(U' ')->advance, 0);
    EXPECT_EQ(font.Find(U'\u4E00')->codepoint, U'?'); // missing characters show as '?'
    EXPECT_GT(font.CapHeight(), 0.5f * font.BakedSize());
    EXPECT_LT(font.CapHeight(), font.Ascent());
    // The atlas holds distances: fully inside a glyph is above the edge value, outside below.
    const Sprite& atlas = font.Atlas();
    int inside = 0, outside = 0;
    // Starts at byte 3 and steps by 4 to read just the alpha of each RGBA pixel, which is where
    // the distance is read from.
    for (size_t i = 3; i < atlas.bitmap.rgba.size(); i += 4) {
        inside += atlas.bitmap.rgba[i] > 160; // two baked pixels inside a stroke
        outside += atlas.bitmap.rgba[i] == 0;
    }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, inside);
}

TEST(TextLayoutTest, MeasureGrowsWithTheTextAndScalesWithSize) {
    const Font& font = TheFont();
    const Vec2 wide = MeasureText(font, "WWWW", 40), narrow = MeasureText(font, "iiii", 40);
    EXPECT_GT(wide.x, narrow.x * 1.8f);
    EXPECT_FLOAT_EQ(wide.y, narrow.y);
    const Vec2 doubled = MeasureText(font, "WWWW", 80);
    EXPECT_NEAR(doubled.x, wide.x * 2, 0.01f * wide.x);
    EXPECT_NEAR(doubled.y, wide.y * 2, 0.01f * wide.y);
    EXPECT_GT(MeasureText(font, "A\nB", 40).y, wide.y * 1.5f);
    EXPECT_EQ(MeasureText(font, "", 40).x, 0);
}

TEST(TextLayoutTest, WrapKeepsEveryLineInsideTheWidthAndLosesNoWord) {
    const Font& font = TheFont();
    const std::string text = "the quick brown fox jumps over the lazy dog";
    // The extra unit keeps rounding from pushing "brown" off the first line, which is checked word
    // for word below.
    const float width = MeasureText(font, "the quick brown", 30).x + 1;
    const auto lines = WrapText(font, text, 30, width);
    ASSERT_GE(lines.size(), 3u);
    std::u32string joined;
    for (const auto& line : lines) {
        // Narrowing each char32_t to char is right only because this text is ASCII; accented
        // letters would need real UTF-8 encoding here.
        EXPECT_LE(MeasureText(font, std::string(line.begin(), line.end()), 30).x, width);
        // Puts back one space per break, so the comparison fails if a word is lost, split or
        // repeated, or if a line keeps its trailing space.
        joined += (joined.empty() ? U"" : U" ") + line;
    }
    EXPECT_EQ(joined, DecodeUtf8(text));
    EXPECT_EQ(lines[0], U"the quick brown");
    // A word wider than the box is cut between letters rather than overflowing.
    const auto cut = WrapText(font, "Supercalifragilistic", 30, width * 0.4f);
    EXPECT_GE(cut.size(), 2u);
    for (const auto& line : cut) EXPECT_LE(MeasureText(font, std::string(line.begin(), line.end()), 30).x, width * 0.4f);
}

TEST(TextLayoutTest, AlignmentPlacesTheBlockAgainstTheRightSides) {
    const Font& font = TheFont();
    const CanvasRect box{{100, 200}, {600, 300}};
    const float size = 50, slack = size * 0.15f; // side bearings and descenders leave a little air
    for (TextAlign align : {TextAlign::Left, TextAlign::Centre, TextAlign::Right})
        for (TextVAlign valign : {TextVAlign::Top, TextVAlign::Middle, TextVAlign::Bottom}) {
            SCOPED_TRACE(testing::Message() << int(align) << "," << int(valign));
            const TextStyle style{.size = size, .align = align, .valign = valign};
            const TextLayout layout = LayoutText(font, "HELLO", style, box);
            ASSERT_EQ(layout.glyphs.size(), 5u);
            // Glyph quads carry the atlas's padding; take it off to get the ink.
            const float pad = font.Spread() * size / font.BakedSize();
            Bounds ink = GlyphBounds(layout);
            ink.min += Vec3(pad, pad, 0);
            ink.max -= Vec3(pad, pad, 0);
            if (align == TextAlign::Left) {
                EXPECT_NEAR(ink.min.x, box.position.x, slack);
            }
            if (align == TextAlign::Right) {
                EXPECT_NEAR(ink.max.x, box.Max().x, slack);
            }
            if (align == TextAlign::Centre) {
                EXPECT_NEAR(ink.Centre().x, box.Centre().x, slack);
            }
            // Capitals: the ink runs from the baseline to the cap height.
            if (valign == TextVAlign::Top) {
                EXPECT_NEAR(ink.max.y, box.Max().y, slack);
            }
            if (valign == TextVAlign::Bottom) {
                // HELLO has no descender, so its ink ends on the baseline, which lies off the
                // box's bottom by the scaled descent.
                EXPECT_NEAR(ink.min.y, box.position.y - font.Descent() * size / font.BakedSize(), slack);
            }
            if (valign == TextVAlign::Middle) {
                // The tolerance is 15 units here against 7.5 elsewhere, because capitals leave the
                // descender space empty and their ink need not sit exactly mid-box.
                EXPECT_NEAR(ink.Centre().y, box.Centre().y, size * 0.3f);
            }
            EXPECT_EQ(layout.size, MeasureText(font, "HELLO", size, box.size.x));
        }
}

TEST(TextLayoutTest, DecodeUtf8HandlesMultiByteAndBrokenInput) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), U"a\u00E9");
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), U"\u20AC");
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
    // A bad byte costs one replacement character and decoding resumes with the next byte, so the y
    // survives.
    EXPECT_EQ(DecodeUtf8("x\xFFy"), U"x\uFFFDy");
    EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD"); // cut short
}

} // namespace
} // namespace engine

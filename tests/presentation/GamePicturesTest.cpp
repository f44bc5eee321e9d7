/*
 * Checks the generated interface pictures by reading their pixels. Each name is drawn afresh
 * through Make, and the tests look at the alpha channel for the shape and at the colour for
 * whiteness. Some checks count pixels over the whole picture, others probe single points that tell
 * one shape from another. An unknown name must still give a usable picture, along with an error
 * that helps to correct it.
 */
#include "src/presentation/GamePictures.h"

#include "engine/render/SpriteCanvas.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Sprite;
namespace SpriteGen = GamePictures;

uint8_t AlphaAt(const Sprite& s, float u, float v) { // u, v in 0..1 from the top-left
    // A coordinate of 1 would land one past the last pixel, so it is pulled back: on a picture 64
    // wide, u = 1 reads column 63. Index 3 is the alpha byte.
    return s.bitmap.At(std::min(int(u * s.Width()), s.Width() - 1), std::min(int(v * s.Height()), s.Height() - 1))[3];
}

TEST(GamePicturesTest, EveryNamedSpriteIsAnAntiAliasedWhiteShape) {
    ASSERT_EQ(SpriteGen::Names().size(), 15u);
    for (std::string_view name : SpriteGen::Names()) {
        SCOPED_TRACE(std::string(name));
        const Sprite s = SpriteGen::Make(name);
        ASSERT_FALSE(s.bitmap.Empty());
        ASSERT_EQ(s.bitmap.rgba.size(), size_t(s.Width()) * s.Height() * 4);
        int opaque = 0, clear = 0, partial = 0, brightest = 0;
        for (size_t i = 0; i < s.bitmap.rgba.size(); i += 4) {
            const uint8_t a = s.bitmap.rgba[i + 3];
            opaque += a == 255;
            clear += a == 0;
            partial += a > 0 && a < 255;
            // Only visible pixels count, as the colour stored under a fully clear one is never
            // seen.
            if (a > 0) brightest = std::max<int>(brightest, s.bitmap.rgba[i]);
        }
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(brightest, 255) << "white, so a colour tints it";
        EXPECT_GT(clear, 0);
        // The limit grows with the picture, because a longer outline crosses more pixels.
        EXPECT_GT(partial, s.Width() / 2) << "edges are anti-aliased";
    }
}

TEST(GamePicturesTest, ShapesCoverWhereTheyShould) {
    struct Probe {
        const char* sprite;
        float u, v;
        bool covered;
    };
    // Points are chosen to set similar shapes apart. The cross is diagonal, covered at (0.25,
    // 0.25) but not at the top centre, and the panel's corner is clear while the middle of its
    // left edge is filled, as rounded corners require.
    const Probe probes[] = {
        {"circle", 0.5f, 0.5f, true},  {"circle", 0.03f, 0.03f, false},
        {"ring", 0.5f, 0.5f, false},   {"ring", 0.5f, 0.08f, true},
        {"panel", 0.5f, 0.5f, true},   {"panel", 0.02f, 0.02f, false}, {"panel", 0.02f, 0.5f, true},
        {"star", 0.5f, 0.15f, true},   {"star", 0.5f, 0.5f, true},     {"star", 0.2f, 0.12f, false},
        {"cross", 0.5f, 0.5f, true},   {"cross", 0.5f, 0.1f, false},   {"cross", 0.25f, 0.25f, true},
        {"gear", 0.5f, 0.5f, false},   {"gear", 0.5f, 0.25f, true},
        {"check", 0.41f, 0.72f, true}, {"check", 0.2f, 0.2f, false},
        {"hand", 0.46f, 0.25f, true},  {"hand", 0.1f, 0.1f, false},
        {"splat0", 0.5f, 0.5f, true},  {"splat1", 0.5f, 0.5f, true},   {"splat0", 0.0f, 0.0f, false},
    };
    for (const Probe& p : probes) {
        const Sprite s = SpriteGen::Make(p.sprite);
        const uint8_t a = AlphaAt(s, p.u, p.v);
        // The gap between 40 and 200 belongs to neither answer. A probe that lands on a soft edge
        // therefore fails whichever way it was meant, so new points should keep clear of outlines.
        if (p.covered) {
            EXPECT_GT(a, 200) << p.sprite << " at " << p.u << "," << p.v;
        } else {
            EXPECT_LT(a, 40) << p.sprite << " at " << p.u << "," << p.v;
        }
    }
}

TEST(GamePicturesTest, PanelsCarryANineSliceBorderAndSplatsDiffer) {
    for (const char* name : {"panel", "bar"}) {
        const Sprite s = SpriteGen::Make(name);
        EXPECT_GT(s.border.x, 0) << name;
        // Opposite borders must add up to less than the full size, or no middle would be left to
        // stretch.
        EXPECT_LT(s.border.x + s.border.z, float(s.Width())) << name;
        EXPECT_LT(s.border.y + s.border.w, float(s.Height())) << name;
        // The straight edge is fully covered just inside the border on every row of the middle.
        EXPECT_GT(AlphaAt(s, 0.5f, 1.5f / s.Height()), 200) << name;
    }
    // Four different pictures, told apart by equality: ordering byte vectors in a set trips a false
    // -Wstringop-overread in GCC 12's optimised builds.
    std::vector<std::vector<uint8_t>> splats;
    for (const char* name : {"splat0", "splat1", "splat2", "splat3"}) splats.push_back(SpriteGen::Make(name).bitmap.rgba);
    // Starting j at i + 1 compares each pair once, six in all, and never a picture with itself.
    for (size_t i = 0; i < splats.size(); ++i)
        for (size_t j = i + 1; j < splats.size(); ++j) EXPECT_FALSE(splats[i] == splats[j]) << "splat" << i << " and splat" << j;
}

TEST(GamePicturesTest, UnknownNameLogsTheChoicesAndGivesWhite) {
    LogCapture log;
    const Sprite s = SpriteGen::Make("sparkle");
    // One error has to carry both the name asked for and the valid choices, of which panel stands
    // in for the rest.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("sparkle"));
    EXPECT_TRUE(log.Contains("panel"));
    EXPECT_EQ(s.bitmap.rgba, engine::WhiteSprite().bitmap.rgba);
}

} // namespace
} // namespace game

/*
 * Draws the game's icons and paint splats from signed distance shapes and hands them out by name.
 * The drawing functions paint a canvas layer by layer, later layers over earlier ones, and return
 * it as a sprite. One table pairs each name with its drawing function; lookup and name list both
 * read it, so a row added there shows up in both. Shapes are placed in pixels with y pointing up,
 * mostly as fractions of the size.
 */
#include "src/presentation/GamePictures.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteCanvas.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace game::GamePictures {
namespace {

using engine::Sprite;
using engine::SpriteCanvas;
using engine::Vec2;
using namespace engine::sdf;

// A tiny deterministic generator so that every run draws the same splats.
struct Lcg {
    uint32_t state;
    float Next() {
        // Relies on unsigned arithmetic wrapping at 32 bits. The top 24 bits are kept, which a
        // float holds exactly, so the result is at least 0 and stays below 1.
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

Sprite StarSprite(int s) {
    SpriteCanvas c(s, s);
    std::vector<Vec2> points;
    // The centre sits below the middle because the top tip reaches a full radius up, while the
    // lower tips reach only about 0.81 of it down. At 128 pixels the star spans roughly y = 11.5
    // to 120.3.
    const Vec2 centre(s * 0.5f, s * 0.47f);
    const float outer = s * 0.47f, inner = outer * 0.47f;
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees starting straight up: even points are the tips, odd ones the notches
        // between them.
        float a = glm::half_pi<float>() + glm::pi<float>() * i / 5;
        points.push_back(centre + Vec2(std::cos(a), std::sin(a)) * (i % 2 ? inner : outer));
    }
    c.Paint([&](Vec2 p) { return Polygon(p, points); });
    return c.ToSprite();
}

Sprite CoinSprite(int s) {
    SpriteCanvas c(s, s);
    const Vec2 m(s * 0.5f);
    const float r = s * 0.5f - 1;
    c.Paint([&](Vec2 p) { return Circle(p, m, r); }, 0.78f);                        // rim, shaded
    c.Paint([&](Vec2 p) { return Circle(p, m, r * 0.86f); }, 0.92f);                 // face
    // The absolute distance to a circle, less a half width, gives a ring. At 128 pixels it is
    // about 5.6 pixels thick.
    c.Paint([&](Vec2 p) { return std::abs(Circle(p, m, r * 0.68f)) - s * 0.022f; }, 0.8f); // engraved ring
    c.Paint([&](Vec2 p) { return RoundRect(p, m, {s * 0.06f, s * 0.2f}, s * 0.05f); }, 0.8f); // emblem bar
    // A soft highlight up and to the left sells the metal once tinted gold.
    c.Paint([&](Vec2 p) { return std::max(Circle(p, m, r * 0.8f), -Circle(p, m + Vec2(s * 0.05f, -s * 0.05f), r * 0.8f)); },
            1.0f, 1.0f);
    return c.ToSprite();
}

Sprite GearSprite(int s) {
    SpriteCanvas c(s, s);
    const Vec2 m(s * 0.5f);
    const int teeth = 8;
    c.Paint([&](Vec2 p) {
        float d = Circle(p, m, s * 0.34f);
        for (int i = 0; i < teeth; ++i) {
            // Turning the sample point by multiples of 45 degrees lets one upright tooth stand for
            // all eight.
            Vec2 q = Rotate(p - m, -glm::two_pi<float>() * i / teeth);
            d = std::min(d, RoundRect(q, {0, s * 0.38f}, {s * 0.075f, s * 0.1f}, s * 0.03f));
        }
        return d;
    });
    c.Cut([&](Vec2 p) { return Circle(p, m, s * 0.15f); });
    return c.ToSprite();
}

Sprite HandSprite(int s) {
    SpriteCanvas c(s, s);
    auto at = [&](float x, float y) { return Vec2(x * s, y * s); };
    // A hand pointing up: index finger raised, three fingers curled over the palm, thumb to the left.
    auto hand = [&](Vec2 p, float grow) {
        float d = Segment(p, at(0.46f, 0.42f), at(0.46f, 0.86f), s * 0.075f);
        d = SmoothUnion(d, RoundRect(p, at(0.55f, 0.3f), at(0.19f, 0.17f), s * 0.09f), s * 0.03f);
        for (int i = 0; i < 3; ++i) {
            float x = 0.58f + 0.1f * i;
            d = SmoothUnion(d, Segment(p, at(x, 0.47f - 0.03f * i), at(x, 0.38f), s * 0.055f), s * 0.02f);
        }
        d = SmoothUnion(d, Segment(p, at(0.3f, 0.42f), at(0.38f, 0.26f), s * 0.06f), s * 0.03f);
        // Subtracting from a distance moves the edge outwards by that many pixels, so the same
        // shape serves as the outline and as the hand.
        return d - grow;
    };
    // At 128 pixels the outline is 4.48 wide; the minimum of 2 takes over below about 57 pixels.
    const float outline = std::max(2.0f, s * 0.035f);
    // The dark, grown hand goes first. The white one then covers all but its border.
    c.Paint([&](Vec2 p) { return hand(p, outline); }, 0.16f);
    c.Paint([&](Vec2 p) { return hand(p, 0); }, 1.0f);
    // Crease lines between the curled fingers.
    for (int i = 0; i < 2; ++i) {
        // The creases fall at 0.63 and 0.73, midway between the fingers at 0.58, 0.68 and 0.78.
        float x = 0.63f + 0.1f * i;
        c.Paint([&](Vec2 p) { return Segment(p, at(x, 0.45f - 0.03f * i), at(x, 0.38f), s * 0.008f); }, 0.35f);
    }
    return c.ToSprite();
}

// One of the crowd, front on: a round head over a rounded body with two stubby legs and arms.
Sprite GuySprite(int s) {
    SpriteCanvas c(s, s);
    auto at = [&](float x, float y) { return Vec2(x * s, y * s); };
    c.Paint([&](Vec2 p) {
        float d = Circle(p, at(0.5f, 0.78f), s * 0.16f);
        d = std::min(d, RoundRect(p, at(0.5f, 0.45f), at(0.17f, 0.18f), s * 0.12f));
        d = std::min(d, Segment(p, at(0.41f, 0.3f), at(0.39f, 0.08f), s * 0.07f));
        d = std::min(d, Segment(p, at(0.59f, 0.3f), at(0.61f, 0.08f), s * 0.07f));
        d = std::min(d, Segment(p, at(0.3f, 0.55f), at(0.2f, 0.34f), s * 0.055f));
        return std::min(d, Segment(p, at(0.7f, 0.55f), at(0.8f, 0.34f), s * 0.055f));
    });
    return c.ToSprite();
}

Sprite SplatSprite(int s, uint32_t seed) {
    SpriteCanvas c(s, s);
    // The multiplication spreads neighbouring seeds far apart. Every random draw below advances
    // this one state, so adding, removing or reordering a draw changes the rest of the splat.
    Lcg rng{seed * 2654435761u + 12345u};
    const Vec2 m(s * 0.5f);
    const float r0 = s * rng.Range(0.22f, 0.27f);
    // The body: a circle whose radius wobbles with a few harmonics.
    struct Wave {
        int k;
        float amp, phase;
    };
    std::vector<Wave> waves;
    // Higher harmonics are damped: k = 3 doubles the drawn amplitude, k = 8 takes 0.75 of it.
    // Whole numbers of waves make the outline close without a seam where the angle jumps from pi
    // to -pi. The braces also fix the order of the two draws, left to right.
    for (int k = 3; k <= 8; ++k) waves.push_back({k, rng.Range(0.02f, 0.09f) * 6.0f / k, rng.Range(0, 6.283f)});
    // Streaks thrown out from the body, each ending in a drop, plus loose droplets.
    struct Drop {
        Vec2 a, b;
        float r;
    };
    std::vector<Drop> streaks, drops;
    // Next stays below 1, so this gives 4 to 6 streaks.
    const int streakCount = 4 + int(rng.Next() * 3);
    for (int i = 0; i < streakCount; ++i) {
        // Each streak keeps to the middle 80 percent of its own sector, so two neighbours never
        // coincide. With 4 streaks they are at least 18 degrees apart.
        float ang = glm::two_pi<float>() * (i + rng.Range(0.1f, 0.9f)) / streakCount;
        Vec2 dir(std::cos(ang), std::sin(ang));
        float len = s * rng.Range(0.3f, 0.43f);
        // The streak starts at 0.6 of the base radius, not at the edge, so that it grows out of
        // the body.
        streaks.push_back({m + dir * r0 * 0.6f, m + dir * len, s * rng.Range(0.02f, 0.035f)});
    }
    const int dropCount = 5 + int(rng.Next() * 4);
    for (int i = 0; i < dropCount; ++i) {
        float ang = rng.Range(0, 6.283f);
        Vec2 dir(std::cos(ang), std::sin(ang));
        // The farthest drop reaches 0.46 + 0.03 = 0.49 of the size from the centre, just within
        // the canvas.
        Vec2 centre = m + dir * (s * rng.Range(0.3f, 0.46f));
        // A loose drop has no length, so both ends are the same point.
        drops.push_back({centre, centre, s * rng.Range(0.012f, 0.03f)});
    }
    c.Paint([&](Vec2 p) {
        Vec2 q = p - m;
        float ang = std::atan2(q.y, q.x), wobble = 1;
        for (const Wave& w : waves) wobble += w.amp * std::sin(w.k * ang + w.phase);
        float d = (glm::length(q) - r0 * wobble) * 0.8f; // polar distance overestimates; scale back for even edges
        for (const Drop& st : streaks) {
            d = SmoothUnion(d, Segment(p, st.a, st.b, st.r * 0.6f), s * 0.04f);
            d = SmoothUnion(d, Circle(p, st.b, st.r * 1.4f), s * 0.02f);
        }
        // A plain minimum keeps the loose drops round, where the smooth union above melts the
        // streaks into the body.
        for (const Drop& dr : drops) d = std::min(d, Circle(p, dr.a, dr.r));
        return d;
    });
    return c.ToSprite();
}

struct Entry {
    std::string_view name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    Sprite (*make)();
};

// The count must match the rows. Too many rows fail to compile, while a spare slot would hold an
// empty name and a null function.
const std::array<Entry, 15> kSprites{{
    {"panel", [] { return engine::RoundedRectSprite(128, 128, 34); }},
    {"bar", [] { return engine::RoundedRectSprite(96, 40, 16); }},
    {"circle", [] {
         SpriteCanvas c(128, 128);
         c.Paint([](Vec2 p) { return Circle(p, Vec2(64), 63); });
         return c.ToSprite();
     }},
    {"ring", [] {
         SpriteCanvas c(128, 128);
         // Runs from radius 47 to 63, which leaves one pixel of margin in the 128 pixel canvas.
         c.Paint([](Vec2 p) { return std::abs(Circle(p, Vec2(64), 55)) - 8; });
         return c.ToSprite();
     }},
    {"star", [] { return StarSprite(128); }},
    {"coin", [] { return CoinSprite(128); }},
    {"cross", [] {
         SpriteCanvas c(128, 128);
         c.Paint([](Vec2 p) {
             return std::min(Segment(p, {30, 30}, {98, 98}, 14), Segment(p, {30, 98}, {98, 30}, 14));
         });
         return c.ToSprite();
     }},
    {"gear", [] { return GearSprite(128); }},
    {"check", [] {
         SpriteCanvas c(128, 128);
         c.Paint([](Vec2 p) { return std::min(Segment(p, {24, 66}, {52, 36}, 13), Segment(p, {52, 36}, {106, 96}, 13)); });
         return c.ToSprite();
     }},
    {"hand", [] { return HandSprite(128); }},
    {"guy", [] { return GuySprite(128); }},
    {"splat0", [] { return SplatSprite(128, 0); }},
    {"splat1", [] { return SplatSprite(128, 1); }},
    {"splat2", [] { return SplatSprite(128, 2); }},
    {"splat3", [] { return SplatSprite(128, 3); }},
}};

} // namespace

// Draws the picture anew on each call. An unknown name logs the valid ones and yields a white
// sprite, so the caller still has something to show.
Sprite Make(std::string_view name) {
    for (const Entry& e : kSprites)
        if (e.name == name) {
            Sprite sprite = e.make();
            sprite.name = std::string(name);
            return sprite;
        }
    std::string known;
    for (const Entry& e : kSprites) known += (known.empty() ? "" : ", ") + std::string(e.name);
    engine::Log::Error("Unknown sprite \"" + std::string(name) + "\"; use one of: " + known + ". Using plain white.");
    return engine::WhiteSprite();
}

// Built on the first call and kept. The views point at the table's string literals, so they stay
// valid for the whole run.
const std::vector<std::string_view>& Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Entry& e : kSprites) n.push_back(e.name);
        return n;
    }();
    return names;
}

} // namespace game::GamePictures

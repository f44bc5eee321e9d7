/*
 * Draws the built-in sprites by name, from code alone. Make finds the name in kSprites and runs
 * its maker, which paints distance shapes onto a Canvas in layers, converts the result to a bitmap
 * and wraps it as a Sprite; Make then stamps the name on it. Nothing is cached, so each call draws
 * the picture again. Later layers cover earlier ones, so the order of Paint and Cut calls matters
 * in each maker. Sizes inside the larger makers are fractions of the side s, so their shapes scale
 * with it.
 */
#include "engine/render/SpriteGen.h"

#include "engine/core/Log.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace engine::SpriteGen {
namespace {

// Shapes are signed distances in pixels (negative inside) over a y-up frame with the origin bottom-left,
// so a shape's coverage of a pixel is clamp(0.5 - d): one pixel of anti-aliasing at every size.
using Sdf = std::function<float(Vec2)>;

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// Measures against the box shrunk by r, then takes r off, which rounds the corners. The length
// term is the distance outside the shrunk box; the min term is non-zero only inside it, where it
// gives the negative depth.
float RoundRect(Vec2 p, Vec2 c, Vec2 half, float r) {
    Vec2 q = glm::abs(p - c) - (half - Vec2(r));
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Takes the nearest edge in squared distance, with one root at the end, and gets the sign by
// even-odd crossing of a ray towards +x. It needs at least one vertex, and neighbouring vertices
// must differ because each edge's squared length is a divisor.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // The paired > tests count a vertex level with p only once and skip horizontal edges, so
        // the division by the y difference never meets zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// Union that melts two shapes together over a band k pixels wide (gooey joins for splats and the hand).
float SmoothUnion(float a, float b, float k) {
    // k must be above zero. Where a and b differ by k or more, h clamps and the result is the
    // plain minimum; where they are equal, h is 0.5 and the surface swells by k / 4, so k = 4 adds
    // one pixel.
    float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return glm::mix(b, a, h) - k * h * (1 - h);
}

Vec2 Rotate(Vec2 p, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Grey-on-alpha painting in straight alpha: each layer is a shape and the grey it is filled with.
class Canvas {
public:
    // Alpha starts clear and grey starts white, so pixels that no layer touches are transparent
    // white, not black.
    Canvas(int w, int h) : w_(w), h_(h), grey_(size_t(w) * h, 1.0f), alpha_(size_t(w) * h, 0.0f) {}

    void Paint(const Sdf& shape, float grey = 1.0f, float opacity = 1.0f) {
        ForEach([&](Vec2 p, size_t i) { Over(i, std::clamp(0.5f - shape(p), 0.0f, 1.0f) * opacity, grey); });
    }
    // A radial falloff: opaque in the centre, clear at radius.
    void PaintSoft(Vec2 c, float radius) {
        ForEach([&](Vec2 p, size_t i) {
            float t = std::clamp(1.0f - glm::length(p - c) / radius, 0.0f, 1.0f);
            Over(i, t * t * (3 - 2 * t), 1.0f);
        });
    }
    // Clears coverage where the shape is (holes).
    void Cut(const Sdf& shape) {
        // The mirror of Paint's coverage: alpha goes to 0 at half a pixel inside the shape and is
        // unchanged from half a pixel outside. Grey is left alone.
        ForEach([&](Vec2 p, size_t i) { alpha_[i] *= std::clamp(0.5f + shape(p), 0.0f, 1.0f); });
    }

    Bitmap ToBitmap() const {
        Bitmap b(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                size_t i = size_t(h_ - 1 - y) * w_ + x; // canvas rows are bottom-up, bitmaps top-down
                uint8_t* px = b.At(x, y);
                uint8_t g = uint8_t(std::lround(std::clamp(grey_[i], 0.0f, 1.0f) * 255));
                px[0] = px[1] = px[2] = g;
                px[3] = uint8_t(std::lround(std::clamp(alpha_[i], 0.0f, 1.0f) * 255));
            }
        return b;
    }

private:
    template <class F>
    void ForEach(F&& f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) f(Vec2(x + 0.5f, y + 0.5f), size_t(y) * w_ + x);
    }
    // Grey is stored unmultiplied, so the sum of both layers' weighted greys is divided by the new
    // alpha. The early return keeps that alpha above zero.
    void Over(size_t i, float cover, float grey) {
        if (cover <= 0) return;
        float a = alpha_[i], out = cover + a * (1 - cover);
        grey_[i] = (grey * cover + grey_[i] * a * (1 - cover)) / out;
        alpha_[i] = out;
    }

    int w_, h_;
    std::vector<float> grey_, alpha_;
};

// A tiny deterministic generator so that every run draws the same splats.
struct Lcg {
    uint32_t state;
    float Next() {
        // Unsigned arithmetic wraps, which the generator relies on. The top 24 bits fit a float
        // exactly, so Next returns 0 up to but not including 1.
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// The half size is one pixel short of the edge, leaving room for the anti-aliased rim. For "bar",
// 96 by 40 with radius 16, the border is 18, which leaves a stretchable middle of 60 by 4.
Sprite RoundedRect(int w, int h, float radius) {
    Canvas c(w, h);
    c.Paint([&](Vec2 p) { return RoundRect(p, {w * 0.5f, h * 0.5f}, {w * 0.5f - 1, h * 0.5f - 1}, radius); });
    // Slice just inside where the corner curve ends, so the edges stretch and the corners keep their shape.
    const float b = std::ceil(radius) + 2;
    return Sprite(c.ToBitmap(), Vec4(b));
}

Sprite StarSprite(int s) {
    Canvas c(s, s);
    std::vector<Vec2> points;
    const Vec2 centre(s * 0.5f, s * 0.47f);
    const float outer = s * 0.47f, inner = outer * 0.47f;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and steps 36 degrees, with even points on the outer radius and odd
        // ones on the inner, giving five tips.
        float a = glm::half_pi<float>() + glm::pi<float>() * i / 5;
        points.push_back(centre + Vec2(std::cos(a), std::sin(a)) * (i % 2 ? inner : outer));
    }
    c.Paint([&](Vec2 p) { return Polygon(p, points); });
    return Sprite(c.ToBitmap());
}

// Layers go from the rim inwards, each covering the one before. The last shape is one disc minus a
// copy shifted right and down: max(a, -b) keeps what lies in the first but outside the second, a
// crescent at the upper left.
Sprite CoinSprite(int s) {
    Canvas c(s, s);
    const Vec2 m(s * 0.5f);
    const float r = s * 0.5f - 1;
    c.Paint([&](Vec2 p) { return Circle(p, m, r); }, 0.78f);                        // rim, shaded
    c.Paint([&](Vec2 p) { return Circle(p, m, r * 0.86f); }, 0.92f);                 // face
    // Taking abs of a distance and subtracting a half width turns an outline into a band; at s =
    // 128 it is about 5.6 pixels wide.
    c.Paint([&](Vec2 p) { return std::abs(Circle(p, m, r * 0.68f)) - s * 0.022f; }, 0.8f); // engraved ring
    c.Paint([&](Vec2 p) { return RoundRect(p, m, {s * 0.06f, s * 0.2f}, s * 0.05f); }, 0.8f); // emblem bar
    // A soft highlight up and to the left sells the metal once tinted gold.
    c.Paint([&](Vec2 p) { return std::max(Circle(p, m, r * 0.8f), -Circle(p, m + Vec2(s * 0.05f, -s * 0.05f), r * 0.8f)); },
            1.0f, 1.0f);
    return Sprite(c.ToBitmap());
}

Sprite GearSprite(int s) {
    Canvas c(s, s);
    const Vec2 m(s * 0.5f);
    const int teeth = 8;
    c.Paint([&](Vec2 p) {
        float d = Circle(p, m, s * 0.34f);
        for (int i = 0; i < teeth; ++i) {
            // Turns the point back instead of turning the tooth, so one upright rectangle serves
            // all eight. Teeth start at 0.28 s from the centre, inside the 0.34 s disc, so no gap
            // opens between them.
            Vec2 q = Rotate(p - m, -glm::two_pi<float>() * i / teeth);
            d = std::min(d, RoundRect(q, {0, s * 0.38f}, {s * 0.075f, s * 0.1f}, s * 0.03f));
        }
        return d;
    });
    // Must follow the Paint, which would otherwise fill the hole again.
    c.Cut([&](Vec2 p) { return Circle(p, m, s * 0.15f); });
    return Sprite(c.ToBitmap());
}

Sprite HandSprite(int s) {
    Canvas c(s, s);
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
        // Subtracting grow moves the whole edge outwards by about that many pixels.
        return d - grow;
    };
    const float outline = std::max(2.0f, s * 0.035f);
    // The enlarged dark hand goes down first and the white one covers its middle, leaving only the
    // outline; at s = 128 it is about 4.5 pixels wide.
    c.Paint([&](Vec2 p) { return hand(p, outline); }, 0.16f);
    c.Paint([&](Vec2 p) { return hand(p, 0); }, 1.0f);
    // Crease lines between the curled fingers.
    for (int i = 0; i < 2; ++i) {
        // 0.63 and 0.73 lie midway between the finger centres at 0.58, 0.68 and 0.78.
        float x = 0.63f + 0.1f * i;
        c.Paint([&](Vec2 p) { return Segment(p, at(x, 0.45f - 0.03f * i), at(x, 0.38f), s * 0.008f); }, 0.35f);
    }
    return Sprite(c.ToBitmap());
}

// The seed fixes the whole picture. All random values come from one sequence, so adding, removing
// or reordering a draw changes everything drawn after it, in every splat.
Sprite SplatSprite(int s, uint32_t seed) {
    Canvas c(s, s);
    Lcg rng{seed * 2654435761u + 12345u};
    const Vec2 m(s * 0.5f);
    const float r0 = s * rng.Range(0.22f, 0.27f);
    // The body: a circle whose radius wobbles with a few harmonics.
    struct Wave {
        // Kept whole so that the wobble meets itself where atan2 jumps from pi to -pi; a fraction
        // would leave a step in the outline.
        int k;
        float amp, phase;
    };
    std::vector<Wave> waves;
    // The 6 / k factor doubles the range at k = 3 and cuts it to 0.75 at k = 8, so broad lobes
    // outweigh fine ripples. Braces evaluate left to right, so amp is drawn before phase.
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
        // Each streak keeps to its own slice of the circle, and the 0.1 to 0.9 jitter leaves at
        // least a fifth of a slice between neighbours.
        float ang = glm::two_pi<float>() * (i + rng.Range(0.1f, 0.9f)) / streakCount;
        Vec2 dir(std::cos(ang), std::sin(ang));
        float len = s * rng.Range(0.3f, 0.43f);
        // Starts at 0.6 of the body radius, well inside, so the streak grows out of the body.
        streaks.push_back({m + dir * r0 * 0.6f, m + dir * len, s * rng.Range(0.02f, 0.035f)});
    }
    const int dropCount = 5 + int(rng.Next() * 4);
    for (int i = 0; i < dropCount; ++i) {
        float ang = rng.Range(0, 6.283f);
        Vec2 dir(std::cos(ang), std::sin(ang));
        Vec2 centre = m + dir * (s * rng.Range(0.3f, 0.46f));
        // A loose drop is a point, so both ends are equal; it is measured with Circle, as Segment
        // would divide by zero.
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
        // A plain minimum keeps the loose drops crisp, where the streaks above melt into the body.
        for (const Drop& dr : drops) d = std::min(d, Circle(p, dr.a, dr.r));
        return d;
    });
    return Sprite(c.ToBitmap());
}

struct Entry {
    std::string_view name;
    Sprite (*make)();
};

// Table order is also the order of Names and of the list in Make's error. Keep the array size
// equal to the number of entries: a larger size still compiles but leaves entries with a null
// make.
const std::array<Entry, 16> kSprites{{
    {"panel", [] { return RoundedRect(128, 128, 34); }},
    {"bar", [] { return RoundedRect(96, 40, 16); }},
    {"circle", [] {
         Canvas c(128, 128);
         c.Paint([](Vec2 p) { return Circle(p, Vec2(64), 63); });
         return Sprite(c.ToBitmap());
     }},
    {"ring", [] {
         Canvas c(128, 128);
         // A band 8 pixels either side of radius 55, so it runs from 47 to 63 and stops one pixel
         // short of the edge.
         c.Paint([](Vec2 p) { return std::abs(Circle(p, Vec2(64), 55)) - 8; });
         return Sprite(c.ToBitmap());
     }},
    {"soft", [] {
         Canvas c(64, 64);
         c.PaintSoft(Vec2(32), 32);
         return Sprite(c.ToBitmap());
     }},
    {"white", [] {
         Canvas c(8, 8);
         c.Paint([](Vec2) { return -8.0f; });
         return Sprite(c.ToBitmap());
     }},
    {"star", [] { return StarSprite(128); }},
    {"coin", [] { return CoinSprite(128); }},
    {"cross", [] {
         Canvas c(128, 128);
         c.Paint([](Vec2 p) {
             return std::min(Segment(p, {30, 30}, {98, 98}, 14), Segment(p, {30, 98}, {98, 30}, 14));
         });
         return Sprite(c.ToBitmap());
     }},
    {"gear", [] { return GearSprite(128); }},
    {"check", [] {
         Canvas c(128, 128);
         c.Paint([](Vec2 p) { return std::min(Segment(p, {24, 66}, {52, 36}, 13), Segment(p, {52, 36}, {106, 96}, 13)); });
         return Sprite(c.ToBitmap());
     }},
    {"hand", [] { return HandSprite(128); }},
    {"splat0", [] { return SplatSprite(128, 0); }},
    {"splat1", [] { return SplatSprite(128, 1); }},
    {"splat2", [] { return SplatSprite(128, 2); }},
    {"splat3", [] { return SplatSprite(128, 3); }},
}};

} // namespace

// An unknown name is logged with the valid ones and yields the white sprite, whose name is then
// "white", not the one asked for.
Sprite Make(std::string_view name) {
    for (const Entry& e : kSprites)
        if (e.name == name) {
            Sprite sprite = e.make();
            sprite.name = std::string(name);
            return sprite;
        }
    std::string known;
    for (const Entry& e : kSprites) known += (known.empty() ? "" : ", ") + std::string(e.name);
    Log::Error("Unknown sprite \"" + std::string(name) + "\"; use one of: " + known + ". Using \"white\".");
    // The recursion ends because "white" is in the table; without that entry it would never
    // return.
    return Make("white");
}

// Built once, on the first call. The views point at the table's string literals, so they stay
// valid for the whole run.
const std::vector<std::string_view>& Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Entry& e : kSprites) n.push_back(e.name);
        return n;
    }();
    return names;
}

} // namespace engine::SpriteGen

/*
 * Rasterises signed-distance shapes into two float planes, grey and alpha, and turns them into
 * 8-bit sprites. Paint calls sample their shape at each pixel centre, convert distance to coverage
 * and blend through Over, while Cut only scales alpha down, so the order of calls decides the
 * picture. The planes stay in floats until ToBitmap, which keeps stacked layers from gathering
 * byte rounding.
 */
#include "engine/render/SpriteCanvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace sdf {

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float RoundRect(Vec2 p, Vec2 c, Vec2 half, float r) {
    Vec2 q = glm::abs(p - c) - (half - Vec2(r));
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Clamping h to 0..1 holds the nearest point between the ends, which gives the round caps. The two
// ends must differ, since their squared distance is the divisor.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float SmoothUnion(float a, float b, float k) {
    float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return glm::mix(b, a, h) - k * h * (1 - h);
}

Vec2 Rotate(Vec2 p, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

} // namespace sdf

SpriteCanvas::SpriteCanvas(int w, int h)
    : w_(std::max(w, 1)), h_(std::max(h, 1)), grey_(size_t(w_) * h_, 1.0f), alpha_(size_t(w_) * h_, 0.0f) {}

template <class F>
void SpriteCanvas::ForEach(F&& f) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) f(Vec2(x + 0.5f, y + 0.5f), size_t(y) * w_ + x);
}

void SpriteCanvas::Over(size_t i, float cover, float grey) {
    // Also keeps the division below away from zero, when both the layer and the pixel are clear.
    if (cover <= 0) return;
    float a = alpha_[i], out = cover + a * (1 - cover);
    grey_[i] = (grey * cover + grey_[i] * a * (1 - cover)) / out;
    alpha_[i] = out;
}

void SpriteCanvas::Paint(const Shape& shape, float grey, float opacity) {
    ForEach([&](Vec2 p, size_t i) { Over(i, std::clamp(0.5f - shape(p), 0.0f, 1.0f) * opacity, grey); });
}

void SpriteCanvas::PaintSoft(Vec2 c, float radius) {
    ForEach([&](Vec2 p, size_t i) {
        float t = std::clamp(1.0f - glm::length(p - c) / radius, 0.0f, 1.0f);
        Over(i, t * t * (3 - 2 * t), 1.0f);
    });
}

void SpriteCanvas::Cut(const Shape& shape) {
    ForEach([&](Vec2 p, size_t i) { alpha_[i] *= std::clamp(0.5f + shape(p), 0.0f, 1.0f); });
}

Bitmap SpriteCanvas::ToBitmap() const {
    Bitmap b(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            size_t i = size_t(h_ - 1 - y) * w_ + x;  // canvas rows are bottom-up, bitmaps top-down
            uint8_t* px = b.At(x, y);
            uint8_t g = uint8_t(std::lround(std::clamp(grey_[i], 0.0f, 1.0f) * 255));
            px[0] = px[1] = px[2] = g;
            px[3] = uint8_t(std::lround(std::clamp(alpha_[i], 0.0f, 1.0f) * 255));
        }
    return b;
}

Sprite RoundedRectSprite(int w, int h, float radius) {
    SpriteCanvas c(w, h);
    c.Paint([&](Vec2 p) { return sdf::RoundRect(p, {w * 0.5f, h * 0.5f}, {w * 0.5f - 1, h * 0.5f - 1}, radius); });
    const float b = std::ceil(radius) + 2;
    return c.ToSprite(Vec4(b));
}

Sprite WhiteSprite() {
    SpriteCanvas c(8, 8);
    // Any distance of -0.5 or less is full coverage, so a constant fills every pixel right up to
    // the border.
    c.Paint([](Vec2) { return -8.0f; });
    Sprite s = c.ToSprite();
    s.name = "white";
    return s;
}

Sprite SoftSprite() {
    SpriteCanvas c(64, 64);
    c.PaintSoft(Vec2(32), 32);
    Sprite s = c.ToSprite();
    s.name = "soft";
    return s;
}

} // namespace engine

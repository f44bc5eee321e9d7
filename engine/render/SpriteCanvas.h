// Pictures drawn by code: shapes as signed distances in pixels (negative inside) painted grey-on-alpha onto
// a canvas with one pixel of anti-aliasing at every size, then turned into a sprite. Sprites come out white
// (or grey detail on white), so a colour tints them. The canvas's y axis points up, origin bottom-left, and
// pixel centres sit at half-integers. The engine's own sprites are here too: plain white and a soft dot.
//   engine::SpriteCanvas c(64, 64);
//   c.Paint([](engine::Vec2 p) { return engine::sdf::Circle(p, engine::Vec2(32), 30); });
//   engine::Sprite dot = c.ToSprite();
#pragma once

#include "engine/render/Sprite.h"

#include <functional>
#include <vector>

namespace engine {

namespace sdf {
float Circle(Vec2 p, Vec2 centre, float radius);
float RoundRect(Vec2 p, Vec2 centre, Vec2 halfSize, float cornerRadius);
float Segment(Vec2 p, Vec2 a, Vec2 b, float radius);  // a capsule from a to b
float Polygon(Vec2 p, const std::vector<Vec2>& vertices);
// Union that melts two shapes together over a band k pixels wide (gooey joins).
float SmoothUnion(float a, float b, float k);
Vec2 Rotate(Vec2 p, float radians);
} // namespace sdf

class SpriteCanvas {
public:
    using Shape = std::function<float(Vec2)>;

    SpriteCanvas(int width, int height);

    // Paints the shape in `grey` over what is there.
    void Paint(const Shape& shape, float grey = 1.0f, float opacity = 1.0f);
    // A radial falloff: opaque in the centre, clear at radius.
    void PaintSoft(Vec2 centre, float radius);
    // Clears coverage where the shape is (holes).
    void Cut(const Shape& shape);

    Bitmap ToBitmap() const;
    Sprite ToSprite(Vec4 border = Vec4(0)) const { return Sprite(ToBitmap(), border); }

private:
    template <class F>
    void ForEach(F&& f);
    void Over(size_t i, float cover, float grey);

    int w_, h_;
    std::vector<float> grey_, alpha_;
};

// A rounded rectangle filling w × h, with a 9-slice border just inside where the corners end, so the
// edges stretch and the corners keep their shape.
Sprite RoundedRectSprite(int w, int h, float cornerRadius);

// What the renderer draws untextured quads and particles with.
Sprite WhiteSprite();  // "white"
Sprite SoftSprite();   // "soft": a round dot that fades to clear at its edge

} // namespace engine

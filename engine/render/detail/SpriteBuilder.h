// Turns a frame's decals, particles, world texts and debug lines into triangles (and lines) in world space.
// No GL; the renderer uploads the vertices once and draws each list with its own blend and depth state.
// Particles are sorted far to near and face the camera; decals keep their order.
//   detail::BuildSprites(frame, font, softDot, geometry);
//   Draw(geometry.decals); Draw(geometry.particles); Draw(geometry.texts); DrawLines(geometry.lines);
#pragma once

#include "engine/render/Font.h"
#include "engine/render/detail/DrawRange.h"
#include "engine/render/RenderFrame.h"

#include <vector>

namespace engine::detail {

struct SpriteVertex {
    Vec3 position;
    Vec3 normal;
    Vec4 color;
    Vec2 uv;
    Vec4 outline;
    Vec4 params; // text (0/1), lit (0/1), fill edge, outline edge
};

struct SpriteGeometry {
    std::vector<SpriteVertex> vertices;
    std::vector<DrawRange> decals, particles, texts, lines; // texts draw with the font atlas
};

// `softDot` stands in for particles without a sprite.
void BuildSprites(const RenderFrame& frame, const Font& font, const Sprite* softDot, SpriteGeometry& out);

} // namespace engine::detail

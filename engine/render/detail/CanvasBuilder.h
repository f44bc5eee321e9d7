// Turns a frame's canvas items into triangles in viewport pixels: anchoring and canvas scale, 9-slicing,
// linear and radial fills, rotation, text layout with outline and shadow. No GL; the renderer uploads the
// result and draws each command with its sprite bound (text reads the font atlas from a second unit).
//   detail::BuildCanvas(frame, font, geometry);
//   for (auto& c : geometry.commands) { Bind(c.sprite); glDrawArrays(GL_TRIANGLES, c.first, c.count); }
#pragma once

#include "engine/render/Font.h"
#include "engine/render/detail/DrawRange.h"
#include "engine/render/RenderFrame.h"

#include <vector>

namespace engine::detail {

struct CanvasVertex {
    Vec2 position; // viewport pixels, origin bottom-left
    Vec4 color;
    Vec2 uv;
    Vec4 outline;  // text outline colour
    Vec4 params;   // text (0/1), unused, fill edge, outline edge
    Vec4 fill;     // radial amount, direction (1 clockwise, -1 counter-clockwise), on, start (turns from the top)
    Vec2 local;    // 0..1 across the item's rect, for the radial fill
};

struct CanvasGeometry {
    std::vector<CanvasVertex> vertices;
    std::vector<DrawRange> commands;
};

void BuildCanvas(const RenderFrame& frame, const Font& font, CanvasGeometry& out);

} // namespace engine::detail

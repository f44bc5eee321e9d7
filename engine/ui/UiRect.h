// UiRect: an axis-aligned rectangle of the canvas module, origin bottom-left, y up. Plain value type, used
// for screen rectangles in pixels and for rectangles in canvas units alike.
//   engine::UiRect r{{100, 200}, {300, 80}};
//   if (r.Contains(pointer)) ...;   Vec2 c = r.Center();
#pragma once

#include "engine/math/Types.h"

namespace engine {

struct UiRect {
    Vec2 position{0, 0}; // bottom-left corner
    Vec2 size{0, 0};

    Vec2 Min() const { return position; }
    Vec2 Max() const { return position + size; }
    Vec2 Center() const { return position + size * 0.5f; }
    float Width() const { return size.x; }
    float Height() const { return size.y; }
    // Edges count as inside, so neighbouring controls never leave a gap a pointer can fall through.
    bool Contains(Vec2 p) const { return p.x >= position.x && p.y >= position.y && p.x <= Max().x && p.y <= Max().y; }
    bool operator==(const UiRect&) const = default;
};

} // namespace engine

// A run of vertices drawn with one sprite bound: the unit of batching in the canvas and sprite builders.
//   for (const DrawRange& r : ranges) { Bind(r.sprite); glDrawArrays(GL_TRIANGLES, r.first, r.count); }
#pragma once

namespace engine {
class Sprite;
}

namespace engine::detail {

struct DrawRange {
    const Sprite* sprite = nullptr; // nullptr: plain white
    int first = 0;
    int count = 0;
};

} // namespace engine::detail

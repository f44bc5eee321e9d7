// Colour gradients: colour keys over 0..1 blended linearly, held by value in palettes and effect settings.
// Content writes one as a list of [time, colour] pairs; keys may come in any order.
//   engine::Gradient fade{{{0, engine::Color(1, 1, 1)}, {1, engine::Color(1, 1, 1, 0)}}};
//   engine::Color mid = fade.Evaluate(0.5f);   // white at half alpha
#pragma once

#include "engine/math/Types.h"

#include <vector>

namespace engine {

struct GradientKey {
    float time = 0;
    Color color;
    bool operator==(const GradientKey&) const = default;
};

struct Gradient {
    std::vector<GradientKey> keys;

    // Clamped to the first and last key; an empty gradient is white.
    Color Evaluate(float time) const;
    bool operator==(const Gradient&) const = default;
};

} // namespace engine

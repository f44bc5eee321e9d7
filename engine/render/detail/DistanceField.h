// Signed distance field of a coverage bitmap, for the font atlas: exact Euclidean distances in pixels from
// each pixel centre to the nearest pixel of the other side (positive inside, where coverage >= 128), with the
// half pixel to the boundary taken off. Linear time (two passes of the 1-D lower-envelope transform).
//   std::vector<float> d = engine::detail::SignedDistance(coverage, w, h);
#pragma once

#include <cstdint>
#include <vector>

namespace engine::detail {

std::vector<float> SignedDistance(const std::vector<uint8_t>& coverage, int width, int height);

} // namespace engine::detail

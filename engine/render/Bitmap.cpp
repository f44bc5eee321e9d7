/*
 * Encodes a Bitmap to PNG bytes in memory through stb_image_write, and shrinks one to its next
 * mipmap level with a box average. Both functions return an empty result when the bitmap is empty
 * or its buffer is too short for its dimensions.
 */
#include "engine/render/Bitmap.h"

// Static linkage keeps this copy of the encoder private to the render module, which does not depend on the
// services module that writes screenshot files with its own copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>

namespace engine {
namespace {

// context is the vector EncodePng passes in; appending keeps the output whole however many pieces
// the encoder delivers.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::vector<uint8_t> EncodePng(const Bitmap& bitmap) {
    std::vector<uint8_t> out;
    if (bitmap.Empty() || bitmap.rgba.size() < size_t(bitmap.width) * bitmap.height * 4) return out;
    if (!stbi_write_png_to_func(AppendBytes, &out, bitmap.width, bitmap.height, 4, bitmap.rgba.data(),
                                bitmap.width * 4))
        out.clear();
    return out;
}

Bitmap HalfSize(const Bitmap& bitmap) {
    if (bitmap.Empty() || bitmap.rgba.size() < size_t(bitmap.width) * bitmap.height * 4) return {};
    const int w = bitmap.width, h = bitmap.height;
    Bitmap out(std::max(1, w / 2), std::max(1, h / 2));
    for (int y = 0; y < out.height; ++y) {
        // Integer bounds split the source without gaps or overlap: height 5 halves to 2, with rows
        // 0-1 and rows 2-4.
        const int y0 = y * h / out.height, y1 = (y + 1) * h / out.height;
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * w / out.width, x1 = (x + 1) * w / out.width;
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = bitmap.At(sx, sy);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const unsigned n = unsigned((x1 - x0) * (y1 - y0));
            uint8_t* q = out.At(x, y);
            // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4 = 3.
            for (int c = 0; c < 4; ++c) q[c] = uint8_t((sum[c] + n / 2) / n);
        }
    }
    return out;
}

} // namespace engine

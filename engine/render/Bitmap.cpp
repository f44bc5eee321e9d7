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

namespace engine {
namespace {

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

} // namespace engine

// The one place that compiles stb_image_write; other code declares its functions by including the header
// without STB_IMAGE_WRITE_IMPLEMENTATION.
#include "engine/services/Screenshot.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba, bool flipY) {
    if (width <= 0 || height <= 0 || !rgba) {
        Log::Error("Screenshots: cannot write '" + file.string() + "': the image is " + std::to_string(width) + "x" +
                   std::to_string(height) + (rgba ? "" : " without pixels") + "; pass a positive size and pixels");
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::uint8_t* pixels = rgba;
    std::vector<std::uint8_t> flipped;
    if (flipY) {
        // A flipped copy, rather than stb's global flip flag, keeps this safe to call from any thread.
        flipped.resize(rowBytes * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(flipped.data() + rowBytes * static_cast<std::size_t>(y),
                        rgba + rowBytes * static_cast<std::size_t>(height - 1 - y), rowBytes);
        pixels = flipped.data();
    }
    if (stbi_write_png(file.c_str(), width, height, 4, pixels, static_cast<int>(rowBytes)) == 0) {
        Log::Error("Screenshots: cannot write '" + file.string() + "'; check that its folder exists and is writable");
        return false;
    }
    return true;
}

} // namespace engine

// The one place that compiles stb_image_write; other code declares its functions by including the header
// without STB_IMAGE_WRITE_IMPLEMENTATION.
#include "engine/services/Screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Files.h"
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
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, width, height, 4, pixels, static_cast<int>(rowBytes)) == 0) {
        Log::Error("Screenshots: cannot encode '" + file.string() + "'");
        return false;
    }
    // Never through a link planted at the name (the picture would land outside its folder), never into a
    // FIFO or device.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    std::string why;
    struct stat st {};
    if (fd < 0) why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = "it is not a regular file";
    else if (WriteFully(fd, png.data(), png.size()) != png.size()) why = std::strerror(errno);
    if (fd >= 0 && ::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    if (!why.empty()) {
        Log::Error("Screenshots: cannot write '" + file.string() + "' (" + why +
                   "); check that its folder exists and is writable");
        return false;
    }
    return true;
}

} // namespace engine

// Bitmap: an RGBA8 image in memory, top row first (the order of image files). Owned by value; sprites, the font
// atlas, screenshots and render tests pass it around. Files are written by the screenshot service
// (engine/services/Screenshot.h); EncodePng gives the PNG bytes in memory, for checks and uploads.
//   engine::Bitmap shot = renderer.ReadPixels();
//   engine::WritePng(file, shot.width, shot.height, shot.rgba.data(), /*flipY=*/false);
//   uint8_t alpha = shot.At(10, 20)[3];
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes, row 0 is the top row

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), rgba(size_t(w) * h * 4, 0) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the top.
    uint8_t* At(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

std::vector<uint8_t> EncodePng(const Bitmap& bitmap); // empty on failure

// The next mipmap level: half the size (rounded down, at least 1), each pixel the mean of the box of pixels
// it covers; an odd last row or column joins the box beside it rather than being dropped.
Bitmap HalfSize(const Bitmap& bitmap);

} // namespace engine

// Bitmap: an RGBA8 image in memory, top row first (the order of image files). Owned by value; sprites, the font
// atlas, screenshots and render tests pass it around. PNG encoding lives here so screenshots need no GPU.
//   engine::Bitmap shot = renderer.ReadPixels();
//   if (!engine::WritePng(shot, "shot.png")) Log::Error("...");
//   uint8_t alpha = shot.At(10, 20)[3];
#pragma once

#include <cstdint>
#include <string>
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
bool WritePng(const Bitmap& bitmap, const std::string& path);

} // namespace engine

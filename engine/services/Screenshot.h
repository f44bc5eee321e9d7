// Where screenshots go and how their pixels are written: files named <prefix><number>.png in a folder SS
// beside the data folder (its parent's SS), so they stay out of the saved state. The caller keeps the
// number (the game stores it in a preference) and reads the pixels back from the renderer.
//   auto file = engine::ScreenshotPath(dataDir, "shot", 7);      // <parent of dataDir>/SS/shot7.png
//   engine::WritePng(file, width, height, rgba.data(), /*flipY=*/true);
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// What keeps `prefix` from being the start of a file name in the SS folder ("/", "\\" or ".." would lead
// out of it), or empty when it is fine. The content checks it; ScreenshotPath refuses such a prefix too.
std::string ScreenshotPrefixProblem(const std::string& prefix);

// Creates the SS folder if it is missing; when it cannot, logs a warning and still returns the path, and
// the write then fails on its own. An unusable prefix is one warning and an empty path.
std::filesystem::path ScreenshotPath(const std::filesystem::path& dataDir, std::string_view prefix, int number);

// Writes 8-bit RGBA pixels, rows top first, or bottom first with flipY (as GL reads them back). Returns
// false, with one error line, when the file cannot be written or the size is not positive.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba, bool flipY);

} // namespace engine

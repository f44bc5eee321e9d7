/*
 * Checks how screenshot files get their names and how pixels reach a PNG on disk. Each test works
 * in its own temporary folder, which TempDir removes at the end, so no test sees another's files.
 * The write test decodes each file again with stb_image and compares it byte by byte with the
 * source pixels. The failure tests start a LogCapture before the calls they check, because they
 * count the lines those calls log.
 */
#include "engine/services/Screenshot.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/services/TempDir.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC  // private to this test, whoever else compiles the decoder
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(Screenshot, PathIsBesideTheDataFolderInSS) {
    testing::TempDir temp;
    // The folder is only named here, not created, so the last check can prove that nothing made it
    // while SS was being made beside it.
    const fs::path data = temp.Path() / "topple";
    struct Case {
        fs::path dataDir;
        const char* prefix;
        int number;
        const char* file;
    };
    const Case cases[] = {
        {data, "shot", 7, "shot7.png"},
        {data, "", 0, "0.png"},
        {data / "", "a", 12, "a12.png"},  // a trailing separator names the same folder
    };
    for (const Case& c : cases) {
        const fs::path file = ScreenshotPath(c.dataDir, c.prefix, c.number);
        EXPECT_EQ(file, temp.Path() / "SS" / c.file);
        EXPECT_EQ(file.string().find('\\'), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(temp.Path() / "SS"));
    EXPECT_FALSE(fs::exists(data));  // the data folder itself is not the screenshot helper's business
}

TEST(Screenshot, FolderThatCannotBeMadeIsOneWarning) {
    testing::TempDir temp;
    // A plain file already holds the name SS, so the folder cannot be made; the full path must
    // still come back.
    testing::WriteText(temp.Path() / "SS", "a file where the folder should be");
    LogCapture log;
    const fs::path file = ScreenshotPath(temp.Path() / "topple", "x", 1);
    EXPECT_EQ(file, temp.Path() / "SS" / "x1.png");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(Screenshot, WritesPngPixelsWithOptionalFlip) {
    testing::TempDir temp;
    // Two rows of two pixels: red green / blue white.
    const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "as is");
        const fs::path file = temp.Path() / (flip ? "f.png" : "n.png");
        ASSERT_TRUE(WritePng(file, 2, 2, rgba, flip));
        int w = 0, h = 0, channels = 0;
        // Asking for 4 channels makes a decoded row 2 * 4 = 8 bytes whatever the file stores, and
        // the indexing below relies on that.
        stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
        // With flip, row 0 of the file is compared with row 1 of the source, so pixels[0] must
        // equal rgba[8].
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(pixels[row * 8 + i], rgba[(flip ? 1 - row : row) * 8 + i]) << "row " << row << " byte " << i;
        stbi_image_free(pixels);
    }
}

TEST(Screenshot, WritePngRefusesBadInputWithOneError) {
    testing::TempDir temp;
    const std::uint8_t pixel[] = {1, 2, 3, 4};
    LogCapture log;
    EXPECT_FALSE(WritePng(temp.Path() / "zero.png", 0, 1, pixel, false));
    EXPECT_FALSE(WritePng(temp.Path() / "none.png", 1, 1, nullptr, false));
    EXPECT_FALSE(WritePng(temp.Path() / "missing" / "dir.png", 1, 1, pixel, false));
    // A link planted at a screenshot's name is not written through.
    testing::WriteText(temp.Path() / "outside", "precious");
    fs::create_symlink(temp.Path() / "outside", temp.Path() / "shot3.png");
    EXPECT_FALSE(WritePng(temp.Path() / "shot3.png", 1, 1, pixel, false));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "it is a symbolic link"));
    EXPECT_EQ(testing::ReadText(temp.Path() / "outside"), "precious");
    // Zero width, null pixels, a missing folder and the link give one error each.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_FALSE(fs::exists(temp.Path() / "zero.png"));
}

} // namespace
} // namespace engine

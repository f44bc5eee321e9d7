// Shared GL set-up for the render tests: one hidden offscreen window with a GL 3.3 core context and one
// renderer per test binary, made current before each test. Tests skip with the reason when no GL context
// can be had. The render module does not link the platform layer, so this opens its window with SDL itself.
#pragma once

#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

struct SDL_Window;

namespace engine::test {

class GlTest : public ::testing::Test {
protected:
    // Large enough for every viewport the tests use; frames render into its bottom-left corner.
    static constexpr int kWindowSize = 1024;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static Renderer& Gl() { return *renderer_; }

    // Renders and reads the frame back (top row first).
    static Bitmap RenderAndRead(const RenderFrame& frame);

    // Pixel at x, y measured from the bottom-left, as screen coordinates are.
    static Color PixelAt(const Bitmap& image, float x, float y);

private:
    static SDL_Window* window_;
    static void* context_;
    static Renderer* renderer_;
    static std::string skipReason_;
};

// A frame with no fog and flat, known sky colours, looking along +z from the origin.
RenderFrame PlainFrame(Vec2 viewport = {256, 256});

// True when every channel of a and b is within tolerance (0..1 units).
bool Near(Color a, Color b, float tolerance = 0.03f);

} // namespace engine::test

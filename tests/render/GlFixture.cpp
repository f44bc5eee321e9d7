/*
 * Opens one hidden window, GL context and renderer the first time a suite needs them, and keeps
 * them in statics that later suites reuse. If a step fails, the reason text is stored instead, and
 * SetUp turns it into a skip of each test; a set window_ or a non-empty reason means set-up was
 * already tried and is not repeated. Tests then draw through RenderAndRead and sample the picture
 * with PixelAt.
 */
#include "GlFixture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>

namespace engine::test {

SDL_Window* GlTest::window_ = nullptr;
void* GlTest::context_ = nullptr;
Renderer* GlTest::renderer_ = nullptr;
std::string GlTest::skipReason_;

void GlTest::SetUpTestSuite() {
    if (window_ || !skipReason_.empty()) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        skipReason_ = std::string("No SDL video (") + SDL_GetError() + "); run with SDL_VIDEODRIVER=offscreen.";
        return;
    }
    // The attributes must be set before the window is made, because SDL chooses the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("render tests", 0, 0, kWindowSize, kWindowSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    void* context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        skipReason_ = std::string("No GL 3.3 context (") + SDL_GetError() + "); run with SDL_VIDEODRIVER=offscreen.";
        return;
    }
    auto renderer = std::make_unique<Renderer>(RendererOptions{.msaaSamples = 4, .shadowMapSize = 1024});
    if (!renderer->IsReady()) {
        skipReason_ = std::string("The renderer cannot run on ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return;
    }
    // Kept until the process ends, on purpose: closing SDL's video unloads the GL driver, whose few
    // allocations it never frees would then show up as leaks with no name to recognise them by.
    window_ = window;
    context_ = context;
    renderer_ = renderer.release();
}

void GlTest::TearDownTestSuite() {}

void GlTest::SetUp() {
    if (!window_) GTEST_SKIP() << skipReason_;
    SDL_GL_MakeCurrent(window_, context_);
}

Bitmap GlTest::RenderAndRead(const RenderFrame& frame) {
    renderer_->Render(frame);
    return renderer_->ReadPixels();
}

Color GlTest::PixelAt(const Bitmap& image, float x, float y) {
    const int px = std::clamp(int(std::floor(x)), 0, image.width - 1);
    // Image rows run downwards while y runs upwards: with 240 rows, y = 0.5 reads row 239 and y =
    // 239.5 reads row 0. The clamp turns y = 240, which gives row -1, into row 0.
    const int py = std::clamp(image.height - 1 - int(std::floor(y)), 0, image.height - 1);
    const uint8_t* p = image.At(px, py);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

RenderFrame PlainFrame(Vec2 viewport) {
    RenderFrame frame;
    frame.camera.viewport = viewport;
    frame.fog.enabled = false;
    frame.sky.top = frame.sky.horizon = Color(0.1f, 0.1f, 0.1f);
    return frame;
}

// Compares red, green and blue only; alpha takes no part in the result.
bool Near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace engine::test

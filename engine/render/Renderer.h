// Renderer: draws a RenderFrame with OpenGL 3.3 core (shaders kept to the GLSL ES 3.00 subset) into the
// current context's default framebuffer. Create it after the context is current and destroy it before the
// context goes. It owns every GL object it makes: the GPU copies of meshes and sprites (uploaded on first
// use, keyed by their Id() and revision, dropped after a few seconds unused), the shadow map, the scene
// targets and the shaders.
//   engine::Renderer renderer;            // context current (see engine/platform/SdlWindow.h)
//   renderer.Render(frame); window.Present();
//   engine::Bitmap shot = renderer.ReadPixels();   // before Present
//
// One frame: shadow map of the directional light fitted around the camera's view; sky gradient; opaque
// meshes, instanced per (mesh, material); depth copied to a texture when the camera asks for it; decals;
// blended meshes (water fades against that depth); particles; world text; then the canvas on top.
#pragma once

#include "engine/render/Bitmap.h"
#include "engine/render/Font.h"
#include "engine/render/RenderFrame.h"

#include <memory>

namespace engine {

struct RendererOptions {
    int msaaSamples = 4;        // clamped to what the driver offers; 0 or 1 for none
    int shadowMapSize = 1024;
    const Font* font = nullptr; // nullptr: Font::Default()
};

struct RenderStats {
    int drawCalls = 0;          // every draw call of the frame, all passes
    int meshDrawCalls = 0;      // instanced mesh draws of the main pass
    int shadowDrawCalls = 0;
    int instances = 0;          // mesh instances drawn in the main pass
    int culledInstances = 0;    // outside the camera's view, skipped
    int triangles = 0;          // main pass, meshes only
    int canvasDrawCalls = 0;
};

class Renderer {
public:
    explicit Renderer(RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when the context is older than GL 3.3 / GLES 3.0 or a shader failed; Render then does nothing.
    bool IsReady() const;
    void Render(const RenderFrame& frame);
    const RenderStats& Stats() const;
    // The last rendered frame's pixels (viewport size), top row first. Call before presenting.
    Bitmap ReadPixels() const;
    // GL name of the scene depth texture (valid after a frame whose camera asked for it), for custom effects.
    unsigned DepthTexture() const;
    // GPU copies currently cached (meshes + textures); for tests of the cache.
    int CachedResourceCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine

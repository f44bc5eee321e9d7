// SceneRenderer: the bridge from a world to the renderer, a WorldSystem created on first use. Render
// components (MeshRenderer, DecalRenderer, Camera, Light, SceneLighting) register with it while they are
// enabled; each frame it fills a RenderFrame from them, the particle effects, the canvases and the world
// texts, and, when a Renderer is attached (windowed runs), draws it in the loop's render step. Headless runs
// attach none and pay nothing. It keeps handles only; the attached renderer is owned by the caller and must
// outlive the attachment.
//   auto& scene = world.System<engine::SceneRenderer>();
//   scene.Attach(&renderer);  scene.SetViewport(window.DrawableSize());
//   world.RunFrame(dt); window.Present();
//   scene.BuildFrame({540, 960}, frame);   // or fill a frame without drawing (tests, screenshots)
#pragma once

#include "engine/core/World.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/detail/Registry.h"

#include <set>
#include <string>

namespace engine {

class Camera;
class DecalRenderer;
class Light;
class MeshRenderer;
class Renderer;
class SceneLighting;

class SceneRenderer final : public WorldSystem {
public:
    explicit SceneRenderer(World& world);

    int Order() const override { return 1000; } // after every other system's render step
    void Render() override;

    void Attach(Renderer* renderer) { renderer_ = renderer; }
    Renderer* Attached() const { return renderer_; }
    // Pixels of the frame; zero (the default) follows Ui::ScreenSize().
    void SetViewport(Vec2 pixels) { viewport_ = pixels; }
    Vec2 Viewport() const;
    // Collects every enabled component's OnDrawDebug lines into the frame (development aid).
    bool drawDebug = false;

    // Everything the world shows, through the main camera (or the first enabled camera when none is tagged).
    void BuildFrame(Vec2 viewport, RenderFrame& out);
    const RenderFrame& LastFrame() const { return frame_; }

    Camera* MainCamera();
    Camera* AnyCamera(); // the main camera, else the first enabled camera

    // ---- registration, by the components themselves ----
    void Add(MeshRenderer& r);
    void Remove(MeshRenderer& r);
    void Add(DecalRenderer& r);
    void Remove(DecalRenderer& r);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Light& l);
    void Remove(Light& l);
    void Add(SceneLighting& s);
    void Remove(SceneLighting& s);
    size_t MeshRendererCount() const { return meshes_.Size(); }
    void FetchEntry(const MeshRenderer& r) const;  // a hint (MeshRenderer::FetchDisableAhead)

private:
    void AddCanvas(RenderFrame& out);
    const Sprite* SpriteNamed(const std::string& name);

    World& world_;
    Renderer* renderer_ = nullptr;
    Vec2 viewport_{0, 0};
    RenderFrame frame_;
    detail::Registry<MeshRenderer> meshes_;
    detail::Registry<DecalRenderer> decals_;
    detail::Registry<Camera> cameras_;
    detail::Registry<Light> lights_;
    detail::Registry<SceneLighting> lighting_;
    std::set<std::string> reportedSprites_;
};

// The render components' enable and disable hooks: join the world's scene renderer, and leave it.
template <class T>
void JoinSceneRenderer(T& component) {
    component.world()->template System<SceneRenderer>().Add(component);
}
template <class T>
void LeaveSceneRenderer(T& component) {
    if (World* w = component.world())
        if (auto* scene = w->template FindSystem<SceneRenderer>()) scene->Remove(component);
}

} // namespace engine

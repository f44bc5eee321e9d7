#include "engine/render/SceneRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/detail/Prefetch.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/ui/CanvasDraw.h"
#include "engine/ui/Ui.h"

#include <cmath>

namespace engine {
namespace {

bool Shown(const Component& c) { return c.IsEnabledInTree(); }

// What a draw reads of an object: its parent and flags, then its transform's stamps and local values and, where
// the chain's matrix lives, its world matrix, all at the object's head (a hint only: a wrong size costs time,
// never a result). An object between a renderer and the object holding its matrix is read only up to its stamps.
constexpr size_t kObjectHead = 204, kObjectStamps = 80;

// Registered renderers lie scattered in memory (a flipbook's switches reorder the list as well), and a draw reads
// the renderer, then its object, then the objects above it, each found from the one before: waiting on each in
// turn, the walk was a tenth of an impact frame, whose other work leaves the caches cold. Fetched ahead in
// stages, one level of the chain a stage, the next renderers' misses overlap this one's work; each stage reads
// only what the stage before fetched.
template <class T>
[[gnu::always_inline]] inline void FetchAhead(const std::vector<T*>& items, size_t i) {
    // A draw is a few dozen instructions: a stage of four of them came before its lines had (at 2,000 waiting
    // guys the walk waited on each renderer's object as the next stage read its parent).
    constexpr size_t kStage = 8;
    const size_t n = items.size();
    if (i + 4 * kStage < n) detail::PrefetchRange<sizeof(T)>(items[i + 4 * kStage]);
    if (i + 3 * kStage < n) detail::PrefetchRange<kObjectHead>(&items[i + 3 * kStage]->sceneObject());
    if (i + 2 * kStage < n)
        if (const SceneObject* parent = items[i + 2 * kStage]->sceneObject().Parent()) detail::PrefetchRange<kObjectStamps>(parent);
    if (i + kStage < n)
        if (const SceneObject* parent = items[i + kStage]->sceneObject().Parent())
            if (const SceneObject* above = parent->Parent()) detail::PrefetchRange<kObjectHead>(above);
}

FillMethod ToFill(ImageFillMethod m) {
    switch (m) {
    case ImageFillMethod::Horizontal: return FillMethod::Horizontal;
    case ImageFillMethod::Vertical: return FillMethod::Vertical;
    case ImageFillMethod::Radial360: return FillMethod::Radial;
    case ImageFillMethod::None: break;
    }
    return FillMethod::None;
}

FillOrigin ToOrigin(ImageFillOrigin o) {
    switch (o) {
    case ImageFillOrigin::Right: return FillOrigin::Right;
    case ImageFillOrigin::Bottom: return FillOrigin::Bottom;
    case ImageFillOrigin::Top: return FillOrigin::Top;
    case ImageFillOrigin::Left: break;
    }
    return FillOrigin::Left;
}

TextAlign ToAlign(HorizontalAlignment a) {
    return a == HorizontalAlignment::Left ? TextAlign::Left : a == HorizontalAlignment::Right ? TextAlign::Right : TextAlign::Centre;
}

TextVAlign ToVAlign(VerticalAlignment a) {
    return a == VerticalAlignment::Top ? TextVAlign::Top : a == VerticalAlignment::Bottom ? TextVAlign::Bottom : TextVAlign::Middle;
}

CanvasRect ToRect(const UiRect& r) { return {r.position, r.size}; }

} // namespace

SceneRenderer::SceneRenderer(World& world) : world_(world) {}

void SceneRenderer::Add(MeshRenderer& r) { meshes_.Add(r); }
void SceneRenderer::Remove(MeshRenderer& r) { meshes_.Remove(r); }
void SceneRenderer::FetchEntry(const MeshRenderer& r) const { meshes_.FetchSlot(r); }
void SceneRenderer::Add(DecalRenderer& r) { decals_.Add(r); }
void SceneRenderer::Remove(DecalRenderer& r) { decals_.Remove(r); }
void SceneRenderer::Add(Camera& c) { cameras_.Add(c); }
void SceneRenderer::Remove(Camera& c) { cameras_.Remove(c); }
void SceneRenderer::Add(Light& l) { lights_.Add(l); }
void SceneRenderer::Remove(Light& l) { lights_.Remove(l); }
void SceneRenderer::Add(SceneLighting& s) { lighting_.Add(s); }
void SceneRenderer::Remove(SceneLighting& s) { lighting_.Remove(s); }

Vec2 SceneRenderer::Viewport() const { return viewport_.x > 0 && viewport_.y > 0 ? viewport_ : Ui::ScreenSize(); }

void SceneRenderer::Render() {
    if (!renderer_) return;
    BuildFrame(Viewport(), frame_);
    renderer_->Render(frame_);
}

Camera* SceneRenderer::MainCamera() {
    return cameras_.FindFirst([](Camera& c) { return Shown(c) && c.sceneObject().HasTag("MainCamera"); });
}

Camera* SceneRenderer::AnyCamera() {
    if (Camera* main = MainCamera()) return main;
    return cameras_.FindFirst([](Camera& c) { return Shown(c); });
}

const Sprite* SceneRenderer::SpriteNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto sprite = world_.Assets().Find<Sprite>(name)) return sprite.get();
    if (reportedSprites_.insert(name).second)
        Log::Error("No sprite asset \"" + name + "\"; the image draws as a plain rectangle. Add the sprite to the "
                   "content or name one of the generated sprites.");
    return nullptr;
}

void SceneRenderer::BuildFrame(Vec2 viewport, RenderFrame& out) {
    // Everything back to the defaults, keeping the lists' capacity from frame to frame.
    RenderFrame fresh;
    std::swap(fresh.draws, out.draws);
    std::swap(fresh.decals, out.decals);
    std::swap(fresh.particles, out.particles);
    std::swap(fresh.texts, out.texts);
    std::swap(fresh.debugLines, out.debugLines);
    std::swap(fresh.canvas, out.canvas);
    out = std::move(fresh);
    out.draws.clear();
    out.decals.clear();
    out.particles.clear();
    out.texts.clear();
    out.debugLines.clear();
    out.canvas.clear();

    if (Camera* camera = AnyCamera()) out.camera = camera->Describe(viewport);
    else out.camera.viewport = viewport;

    if (Light* light = lights_.FindFirst([](Light& l) { return Shown(l); })) {
        out.light.direction = light->transform().Forward();
        out.light.color = light->color;
        out.light.intensity = light->intensity;
        out.light.shadows = light->shadows;
        out.light.shadowStrength = light->shadowStrength;
    }
    if (SceneLighting* look = lighting_.FindFirst([](SceneLighting& s) { return Shown(s); })) {
        out.ambientSky = look->ambientSky;
        out.ambientGround = look->ambientGround;
        out.sky = {look->skyTop, look->skyHorizon};
        out.fog = {look->fog, look->fogColor, look->fogStart, look->fogEnd};
        out.rimStrength = look->rimStrength;
        out.light.shadowDistance = look->shadowDistance;
    }

    const std::vector<MeshRenderer*>& meshes = meshes_.Items();
    for (size_t i = 0; i < meshes.size(); ++i) {
        FetchAhead(meshes, i);
        const MeshRenderer& r = *meshes[i];
        if (!r.mesh || !Shown(r)) continue;
        // Filled in place: a draw built aside and then copied went through the matrix a float at a time.
        MeshDraw& d = out.draws.emplace_back();
        d.mesh = r.mesh.get();
        d.material = r.material.get();
        d.model = r.transform().LocalToWorld();
        d.tint = r.tint;
        d.castsShadow = r.castShadows;
    }

    const std::vector<DecalRenderer*>& decals = decals_.Items();
    for (size_t i = 0; i < decals.size(); ++i) {
        FetchAhead(decals, i);
        const DecalRenderer& d = *decals[i];
        if (!Shown(d) || d.color.a <= 0) continue;
        const Transform& t = d.transform();
        const Vec3 normal = -t.Forward(), right = t.Right();
        // DecalDraw spins from a fixed tangent of the normal; find the spin that lines its x up with `right`.
        const Vec3 base = AnyPerpendicular(normal), side = glm::cross(normal, base);
        const float spin = glm::degrees(std::atan2(glm::dot(right, side), glm::dot(right, base)));
        const Vec3 scale = t.WorldScale();
        out.decals.push_back({d.sprite.get(), t.Position(), normal, d.size * Vec2(std::abs(scale.x), std::abs(scale.y)), spin, d.color});
    }

    if (auto* sim = world_.FindSystem<ParticleSimulation>())
        sim->ForEach([&](const ParticleSystem& fx) {
            for (const Particle& p : fx.Particles()) out.particles.push_back({p.position, p.size, p.color, p.rotation});
        });

    static thread_local std::vector<WorldTextItem> worldTexts;
    CollectWorldTexts(world_, worldTexts);
    for (const WorldTextItem& t : worldTexts)
        out.texts.push_back({.text = t.text, .position = t.position, .size = t.size, .color = t.color,
                             .rotation = t.rotation, .outlineWidth = t.outline ? t.outlineWidth : 0,
                             .outlineColor = t.outlineColor});

    AddCanvas(out);

    if (drawDebug) {
        DebugDraw debug;
        world_.ForEachComponent([&](Component& c) {
            if (Shown(c)) c.OnDrawDebug(debug);
        }, /*includeInactive=*/false);
        out.debugLines = debug.Lines();
    }
}

void SceneRenderer::AddCanvas(RenderFrame& out) {
    static thread_local std::vector<CanvasDrawItem> items;
    CollectCanvasDraw(world_, items);
    // The canvas module has already placed and scaled everything in screen pixels.
    out.canvasReferenceWidth = 0;
    for (const CanvasDrawItem& item : items) {
        if (item.kind == CanvasDrawKind::Text) {
            out.canvas.push_back(CanvasText{.rect = ToRect(item.rect), .text = item.text, .size = item.textSize,
                                            .color = item.color, .align = ToAlign(item.alignment),
                                            .valign = ToVAlign(item.verticalAlignment), .wrap = item.wrap,
                                            .shrinkToFit = item.shrinkToFit,
                                            .outlineWidth = item.outline ? item.outlineWidth : 0,
                                            .outlineColor = item.outlineColor, .rotation = item.rotation,
                                            .pivot = item.pivot});
            continue;
        }
        const Sprite* sprite = item.sprite ? dynamic_cast<const Sprite*>(item.sprite) : SpriteNamed(item.spriteName);
        UiRect rect = item.rect;
        if (item.preserveAspect && sprite && sprite->Height() > 0)
            rect = FitAspect(rect, float(sprite->Width()) / float(sprite->Height()), item.pivot);
        out.canvas.push_back(CanvasQuad{.rect = ToRect(rect), .sprite = sprite, .color = item.color,
                                        .fill = ToFill(item.fillMethod), .fillAmount = item.fillAmount,
                                        .fillOrigin = ToOrigin(item.fillOrigin), .fillClockwise = item.fillClockwise,
                                        .sliced = item.sliced, .sliceScale = item.sliceScale,
                                        .rotation = item.rotation, .pivot = item.pivot});
    }
}

} // namespace engine

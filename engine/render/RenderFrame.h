// RenderFrame: everything one frame shows, as plain data the renderer consumes. Whoever fills it (the scene
// bridge, a test, a benchmark) owns it; the meshes, materials and sprites it points at must live until
// Renderer::Render returns. Zero-cost to leave parts empty; defaults give a bright daylight scene.
//   engine::RenderFrame frame;
//   frame.camera = {.position = {0, 6, -8}, .rotation = engine::Euler({30, 0, 0}), .viewport = {540, 960}};
//   frame.draws.push_back({.mesh = box.get(), .material = red.get(), .model = glm::translate(Mat4(1), {0, 0.5f, 0})});
//   frame.canvas.push_back(engine::CanvasText{.rect = {{0, 1700}, {1080, 150}}, .text = "LEVEL 3", .size = 90});
#pragma once

#include "engine/core/DebugDraw.h"
#include "engine/math/Types.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderCamera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLayout.h"

#include <string>
#include <variant>
#include <vector>

namespace engine {

struct DirectionalLight {
    Vec3 direction = glm::normalize(Vec3(0.55f, -1.0f, 0.2f)); // the way the light travels; shadows fall right
    Color color{1.0f, 0.97f, 0.92f};
    float intensity = 0.7f;
    bool shadows = true;
    float shadowStrength = 0.5f;   // 0: shadows invisible, 1: shadowed areas get ambient light only
    float shadowDistance = 35;     // metres from the camera that the shadow map covers
};

struct SkyGradient {
    Color top{0.38f, 0.68f, 0.98f};
    Color horizon{0.80f, 0.92f, 1.0f};
};

struct Fog {
    bool enabled = true;
    Color color{0.80f, 0.92f, 1.0f};
    float start = 30;
    float end = 120;
};

// One mesh instance. Draws sharing a mesh and a material become one instanced draw call.
struct MeshDraw {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr; // nullptr: plain white
    Mat4 model{1};
    Color tint = Color::White();        // per instance; does not break batches
    bool castsShadow = true;
};

// A sprite laid on a surface (splats): centred on position, facing along normal.
struct DecalDraw {
    const Sprite* sprite = nullptr;
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 size{1, 1};       // metres
    float rotation = 0;    // degrees about the normal
    Color color = Color::White();
};

// A camera-facing particle. Without a sprite it is a soft round dot.
struct ParticleDraw {
    Vec3 position{0, 0, 0};
    float size = 0.2f;     // metres, full width
    Color color = Color::White();
    float rotation = 0;    // degrees in the screen plane
    const Sprite* sprite = nullptr;
};

// Text standing in the world (gate labels, floating numbers); size is the em height in metres.
struct WorldText {
    std::string text;
    Vec3 position{0, 0, 0};  // centre of the text block
    float size = 0.5f;
    Color color = Color::White();
    bool faceCamera = true;  // otherwise drawn in the plane given by rotation (facing its -z)
    Quat rotation{1, 0, 0, 0};
    float outlineWidth = 0;  // metres
    Color outlineColor{0, 0, 0, 1};
};

enum class FillMethod { None, Horizontal, Vertical, Radial };
// Linear fills grow from the named edge; radial fills start at the middle of the named edge and sweep
// about the centre.
enum class FillOrigin { Left, Right, Bottom, Top };

// Canvas items are laid out in canvas units: the canvas is `referenceWidth` units wide and as tall as the
// viewport's shape makes it; rect.position is measured from the anchor point (0,0 bottom-left, 1,1 top-right).
struct CanvasQuad {
    CanvasRect rect;
    Vec2 anchor{0, 0};
    const Sprite* sprite = nullptr; // nullptr: a plain rectangle
    Color color = Color::White();
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;           // 0..1
    FillOrigin fillOrigin = FillOrigin::Left; // Left or Right for horizontal, Bottom or Top for vertical
    bool fillClockwise = true;      // radial fills
    bool sliced = false;            // 9-slice by the sprite's border
    float sliceScale = 1;           // canvas units per sprite pixel for the border
    float rotation = 0;             // degrees, counter-clockwise about pivot
    Vec2 pivot{0.5f, 0.5f};         // in the rect, 0..1
};

struct CanvasText {
    CanvasRect rect;
    Vec2 anchor{0, 0};
    std::string text;
    float size = 48;
    Color color = Color::White();
    TextAlign align = TextAlign::Centre;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;
    bool shrinkToFit = false;       // smaller than `size` where the text would not fit rect unbroken
    float outlineWidth = 0;         // canvas units
    Color outlineColor{0, 0, 0, 1};
    Vec2 shadowOffset{0, 0};        // canvas units; zero for no shadow
    Color shadowColor{0, 0, 0, 0.35f};
    float rotation = 0;             // degrees, counter-clockwise about pivot
    Vec2 pivot{0.5f, 0.5f};         // in the rect, 0..1
};

using CanvasItem = std::variant<CanvasQuad, CanvasText>;

struct RenderFrame {
    RenderCamera camera;
    DirectionalLight light;
    Color ambientSky{0.46f, 0.5f, 0.58f};     // ambient light on faces that look up...
    Color ambientGround{0.3f, 0.28f, 0.3f};   // ...and down; blended by the normal
    float rimStrength = 0.22f;                 // a soft bright edge that separates figures from the ground
    SkyGradient sky;
    Fog fog;

    std::vector<MeshDraw> draws;
    std::vector<DecalDraw> decals;       // drawn in order, after opaque meshes
    std::vector<ParticleDraw> particles; // sorted far to near
    std::vector<WorldText> texts;
    std::vector<DebugDraw::Line> debugLines;

    float canvasReferenceWidth = 1080;   // 0: canvas units are viewport pixels
    std::vector<CanvasItem> canvas;      // drawn on top, in order

    // Canvas units to viewport pixels, and the canvas's size in canvas units.
    float CanvasScale() const;
    Vec2 CanvasSize() const;
};

} // namespace engine

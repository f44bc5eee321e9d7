// Canvas draw items: what the renderer draws of the canvases, as plain data, in draw order (first drawn
// first; later items cover earlier ones). World-space canvases come first, far to near, through the installed
// world-to-screen function; then screen canvases by sortOrder, each depth-first in hierarchy order (an
// object's Image, then its TextLabel, then its children). Sprite pointers and names stay valid while the
// world is unchanged; the caller owns the vectors.
//   std::vector<engine::CanvasDrawItem> items;
//   engine::CollectCanvasDraw(world, items);
//   for (const auto& it : items) if (it.kind == engine::CanvasDrawKind::Image) DrawQuad(it.rect, it.color);
#pragma once

#include "engine/core/Asset.h"
#include "engine/math/Types.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"

#include <string>
#include <vector>

namespace engine {

class SceneObject;
class World;

enum class CanvasDrawKind { Image, Text };

struct CanvasDrawItem {
    CanvasDrawKind kind = CanvasDrawKind::Image;
    UiRect rect;                 // screen pixels, origin bottom-left, before rotation
    float rotation = 0;          // degrees, counter-clockwise about the pivot
    Vec2 pivot{0.5f, 0.5f};      // 0..1 in rect
    Color color = Color::White(); // alpha includes every canvas group above
    bool worldCanvas = false;    // from a world-space canvas
    float depth = 0;             // world canvases: distance from the camera
    const SceneObject* source = nullptr;

    // Image
    const Asset* sprite = nullptr; // wins over spriteName when set
    std::string spriteName;
    ImageFillMethod fillMethod = ImageFillMethod::None;
    float fillAmount = 1;          // clamped to 0..1
    ImageFillOrigin fillOrigin = ImageFillOrigin::Left;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool sliced = false;
    float sliceScale = 1;          // screen pixels per sprite pixel of the border

    // Text
    std::string text;
    float textSize = 0;            // em height in pixels
    HorizontalAlignment alignment = HorizontalAlignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    bool wrap = true;
    bool shrinkToFit = false;
    bool outline = false;
    Color outlineColor = Color::Black();
    float outlineWidth = 0;        // pixels
};

// Text standing in the world (a TextLabel outside any canvas), drawn facing the camera.
struct WorldTextItem {
    std::string text;
    Vec3 position{0, 0, 0};        // centre of the text block
    float size = 1;                // em height in metres
    Color color = Color::White();
    HorizontalAlignment alignment = HorizontalAlignment::Center;
    bool outline = false;
    Color outlineColor = Color::Black();
    float outlineWidth = 0;        // metres
    Quat rotation{1, 0, 0, 0};     // the Transform's, for a renderer that does not billboard
    const SceneObject* source = nullptr;
};

// Both clear `out` first, then lay out and fill it.
void CollectCanvasDraw(World& world, std::vector<CanvasDrawItem>& out);
void CollectWorldTexts(World& world, std::vector<WorldTextItem>& out);

} // namespace engine

/*
 * Turns a world's canvases into a flat list of draw items in screen pixels, and its labels outside
 * canvases into world text items. CollectCanvasDraw chooses the root canvases and their order;
 * EmitCanvas walks each tree, places an element once with Place and hands the result to EmitImage
 * and EmitText. All of them append to one shared ItemSink, so the order of the calls is the draw
 * order. Finish must come after the last canvas, or items from an earlier frame would stay at the
 * end of the list.
 */
#include "engine/ui/CanvasDraw.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/Layout.h"
#include "engine/ui/detail/UiState.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace engine {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// An element's rectangle on the screen: pivot point, per-unit scale along its axes, and turn.
struct Placement {
    Vec2 pivotPoint{0, 0};
    Vec2 pixelsPerUnit{1, 1};
    float rotation = 0;
    float depth = 1;
};

// Projects the element's pivot, which is its local origin, and one point along each local axis,
// then reads scale and turn from the differences. On false `out` is left as it was and the element
// must not be drawn.
bool Place(const Canvas& canvas, const Mat4& toCanvas, Vec2 size, detail::UiState& ui, Placement& out) {
    auto toScreen = [&](Vec2 local) { return detail::CanvasToScreen(canvas, Vec3(toCanvas * Vec4(local, 0, 1)), ui); };
    Vec3 p = toScreen({0, 0});
    if (p.z <= 0) return false;  // behind the camera
    // Measure the axes over the rectangle's own extent: on world canvases one canvas unit is tiny.
    float stepX = std::max(std::abs(size.x), 1.0f), stepY = std::max(std::abs(size.y), 1.0f);
    // Dividing by the step gives pixels per unit: a step of 200 units that lands 100 pixels away
    // has length 0.5.
    Vec2 ex = (Vec2(toScreen({stepX, 0})) - Vec2(p)) / stepX;
    Vec2 ey = (Vec2(toScreen({0, stepY})) - Vec2(p)) / stepY;
    out.pivotPoint = Vec2(p);
    out.pixelsPerUnit = {glm::length(ex), glm::length(ey)};
    // The x axis gives the turn. If it is scaled to nothing, the y axis turned back a quarter
    // stands in: ey = (-1, 0) gives atan2(1, 0), which is 90 degrees.
    float radians = glm::length(ex) > 0 ? std::atan2(ex.y, ex.x) : std::atan2(-ey.x, ey.y);
    out.rotation = glm::degrees(radians);
    out.depth = p.z;
    return true;
}

// The frame's items written over last frame's in place: their texts and sprite names keep their room, so a
// steady canvas allocates nothing. `Finish` drops what this frame did not write.
struct ItemSink {
    std::vector<CanvasDrawItem>& items;
    size_t used = 0;

    // `item` (with empty strings) in the next place, then the strings copied into the room kept there.
    void Add(CanvasDrawItem&& item, const std::string& text, const std::string& spriteName) {
        // The list grows only once this frame has more items than it already held.
        if (used == items.size()) items.emplace_back();
        CanvasDrawItem& slot = items[used++];
        // The old strings are moved out first, since assigning the item would replace them with
        // its empty ones and could lose their buffers. Moved back, they are filled by assign,
        // which reuses room that is large enough.
        std::string keptText = std::move(slot.text), keptSprite = std::move(slot.spriteName);
        slot = std::move(item);
        slot.text = std::move(keptText);
        slot.text.assign(text);
        slot.spriteName = std::move(keptSprite);
        slot.spriteName.assign(spriteName);
    }
    void Finish() { items.resize(used); }
};

CanvasDrawItem BaseItem(const detail::ElementVisit& v, const Placement& pl, bool worldCanvas) {
    CanvasDrawItem item;
    Vec2 size = v.size * pl.pixelsPerUnit;
    // The rectangle is laid around the pivot point: a 200 x 100 element at 0.5 pixels per unit is
    // 100 x 50, so with pivot (0.5, 0.5) at (300, 400) its corner is (250, 375).
    item.rect = {pl.pivotPoint - v.rect->pivot * size, size};
    item.rotation = pl.rotation;
    item.pivot = v.rect->pivot;
    item.worldCanvas = worldCanvas;
    item.depth = worldCanvas ? pl.depth : 0;
    item.source = &v.object;
    return item;
}

void EmitImage(const Image& image, const detail::ElementVisit& v, const Placement& pl, bool worldCanvas, Color tint,
               ItemSink& out) {
    CanvasDrawItem item = BaseItem(v, pl, worldCanvas);
    item.kind = CanvasDrawKind::Image;
    item.color = Multiply(image.color, tint);
    item.color.a *= v.groups.alpha;
    // A plain pointer that does not share ownership, so it is good only while something else, such
    // as the image, keeps the asset.
    item.sprite = image.spriteAsset.get();
    item.fillMethod = image.fillMethod;
    item.fillAmount = image.FillAmount();
    item.fillOrigin = image.fillOrigin;
    item.fillClockwise = image.fillClockwise;
    item.preserveAspect = image.preserveAspect;
    item.sliced = image.sliced;
    // The vertical scale serves both axes, so borders keep their proportions when an element is
    // stretched sideways; text size follows the same rule.
    item.sliceScale = image.sliceScale * pl.pixelsPerUnit.y;
    out.Add(std::move(item), std::string(), image.sprite);
}

void EmitText(const TextLabel& label, const detail::ElementVisit& v, const Placement& pl, bool worldCanvas,
              ItemSink& out) {
    CanvasDrawItem item = BaseItem(v, pl, worldCanvas);
    item.kind = CanvasDrawKind::Text;
    item.color = label.color;
    item.color.a *= v.groups.alpha;
    item.textSize = label.size * pl.pixelsPerUnit.y;
    item.alignment = label.alignment;
    item.verticalAlignment = label.verticalAlignment;
    item.wrap = label.wrap;
    item.shrinkToFit = label.shrinkToFit;
    item.outline = label.outline;
    item.outlineColor = label.outlineColor;
    item.outlineColor.a *= v.groups.alpha;
    // The label's outline width is a fraction of the em height: 0.1 at a text size of 40 pixels
    // gives 4 pixels.
    item.outlineWidth = label.outline ? label.outlineWidth * item.textSize : 0;
    out.Add(std::move(item), label.text, std::string());
}

void EmitCanvas(Canvas& canvas, detail::UiState& ui, ItemSink& out) {
    // One reference captured, so the walk's callable fits in std::function without a heap block each frame.
    struct Context {
        Canvas& canvas;
        detail::UiState& ui;
        ItemSink& out;
        bool worldCanvas;
    } context{canvas, ui, out, canvas.IsWorldSpace()};
    detail::WalkCanvas(canvas, false, [&context](const detail::ElementVisit& v) {
        auto& [canvas, ui, out, worldCanvas] = context;
        // One pass finds what the object draws and the tint of its button.
        const Component* firstGraphic = nullptr;
        Color tint = Color::White();
        bool tinted = false;
        for (const auto& c : v.object.Components()) {
            if (c->IsDestroyed() || !c->enabled()) continue;
            if (!firstGraphic && (dynamic_cast<const Image*>(c.get()) || dynamic_cast<const TextLabel*>(c.get())))
                firstGraphic = c.get();
            // The first enabled button sets the tint; a second one on the same object changes
            // nothing. The tint reaches the images only, not the text.
            if (auto* b = dynamic_cast<const Button*>(c.get()); b && !tinted) {
                tint = b->CurrentTint();
                tinted = true;
            }
        }
        // Objects that draw nothing leave here, so they need no RectTransform and cost no
        // projection.
        if (!firstGraphic) return;
        if (!v.rect) {
            if (ui.WarnOnce(*firstGraphic)) {
                const std::string path = v.object.Path();
                Log::Warning("\"" + path + "\" is drawn on a canvas but has no RectTransform; add one to give it "
                             "a rectangle (it is not drawn until then)");
            }
            return;
        }
        Placement pl;
        if (!Place(canvas, v.toCanvas, v.size, ui, pl)) return;
        // Images under the text of the same object.
        for (const auto& c : v.object.Components())
            if (auto* image = dynamic_cast<const Image*>(c.get()); image && !c->IsDestroyed() && image->enabled())
                EmitImage(*image, v, pl, worldCanvas, tint, out);
        for (const auto& c : v.object.Components())
            if (auto* label = dynamic_cast<const TextLabel*>(c.get()); label && !c->IsDestroyed() && label->enabled())
                EmitText(*label, v, pl, worldCanvas, out);
    });
}

} // namespace

void CollectCanvasDraw(World& world, std::vector<CanvasDrawItem>& items) {
    ItemSink out{items};
    auto& ui = detail::UiState::Of(world);

    // World canvases stand in the scene, so they go under the screen canvases, far ones first.
    auto worldCanvases = ui.RootCanvases(true);
    if (!worldCanvases.empty()) {
        // This list lives in UiState, and clear keeps its capacity, so it need not be allocated
        // again each frame.
        auto& byDepth = ui.canvasesByDepth;
        byDepth.clear();
        for (Canvas* c : worldCanvases) {
            // Canvases are ordered whole, by their own position, so the elements of two canvases
            // that cross are not interleaved.
            float depth = ui.Project(c->transform().Position()).z;
            if (depth > 0) byDepth.push_back({depth, c});
        }
        // Depth 12 comes before depth 5. The stable sort leaves canvases of equal depth in the
        // order RootCanvases gave, so they do not swap places from frame to frame.
        detail::StableSortInPlace(byDepth, [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto& [depth, c] : byDepth) EmitCanvas(*c, ui, out);
    }
    for (Canvas* c : ui.RootCanvases(false)) EmitCanvas(*c, ui, out);
    out.Finish();
}

void CollectWorldTexts(World& world, std::vector<WorldTextItem>& out) {
    out.clear();
    for (TextLabel* label : detail::UiState::Of(world).Labels()) {
        // Labels on a canvas are left to CollectCanvasDraw, which would otherwise draw them a
        // second time.
        if (!label->IsEnabledInTree() || label->text.empty() || label->IsOnCanvas()) continue;
        const Transform& t = label->transform();
        WorldTextItem item;
        item.text = label->text;
        item.position = t.Position();
        // The absolute value keeps the size positive under a mirrored scale: size 2 with a y scale
        // of -0.5 gives 1.
        item.size = label->size * std::abs(t.WorldScale().y);
        item.color = label->color;
        item.alignment = label->alignment;
        item.outline = label->outline;
        item.outlineColor = label->outlineColor;
        item.outlineWidth = label->outline ? label->outlineWidth * item.size : 0;
        item.rotation = t.Rotation();
        item.source = &label->sceneObject();
        out.push_back(std::move(item));
    }
}

} // namespace engine

/*
 * Turns a frame's canvas items into one vertex list in pixels and a list of commands, each a run
 * of vertices with the sprite to bind. Items are handled in the order given, so later ones are
 * drawn over earlier ones. BuildQuad slices and clips sprites, BuildText lays out glyphs, and both
 * write through Emitter, where Use must come before Quad because Quad adds to the last command.
 * Positions are rotated last, so slicing, clipping and layout work on upright rectangles.
 */
#include "engine/render/detail/CanvasBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

struct Rotation {
    Vec2 pivot{0, 0};
    float c = 1, s = 0;
    // Positive angles turn anticlockwise with y up: at 90 degrees an offset of (1, 0) from the
    // pivot becomes (0, 1).
    Vec2 Apply(Vec2 p) const {
        Vec2 d = p - pivot;
        return pivot + Vec2(c * d.x - s * d.y, s * d.x + c * d.y);
    }
};

Rotation MakeRotation(Vec2 pivot, float degrees) {
    const float r = glm::radians(degrees);
    return {pivot, std::cos(r), std::sin(r)};
}

class Emitter {
public:
    explicit Emitter(CanvasGeometry& out) : out_(out) {}

    // Sprites break batches; text keeps whatever sprite is bound, since it reads the atlas from its own unit.
    void Use(const Sprite* sprite, bool text) {
        // Sprite A, text, then sprite A again stay in one command. Text opens a command only when
        // there is none yet.
        if (!out_.commands.empty() && (text || out_.commands.back().sprite == sprite)) return;
        // A command that received no vertices is given the new sprite instead of being left behind
        // empty, so only the last command can ever be empty.
        if (!out_.commands.empty() && out_.commands.back().count == 0) out_.commands.back().sprite = sprite;
        else out_.commands.push_back({sprite, int(out_.vertices.size()), 0});
    }

    // An axis-aligned quad (before rotation) with its uv and rect-local corners.
    void Quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Vec2 localMin, Vec2 localMax, const CanvasVertex& style,
              const Rotation& rot) {
        const Vec2 p[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
        const Vec2 t[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
        const Vec2 l[4] = {localMin, {localMax.x, localMin.y}, localMax, {localMin.x, localMax.y}};
        // Two triangles share the diagonal from corner 0 to corner 2. Only the position is
        // rotated; uv and local stay as they were for the upright quad.
        for (int i : {0, 1, 2, 0, 2, 3}) {
            CanvasVertex v = style;
            v.position = rot.Apply(p[i]);
            v.uv = t[i];
            v.local = l[i];
            out_.vertices.push_back(v);
        }
        out_.commands.back().count += 6;
    }

private:
    CanvasGeometry& out_;
};

// Pixel rectangle of an item: anchored on the canvas, then scaled from canvas units to pixels.
CanvasRect ToPixels(const RenderFrame& frame, const CanvasRect& rect, Vec2 anchor) {
    const float s = frame.CanvasScale();
    // The anchor is a fraction of the canvas: anchor 0.5 on a width of 1000 with position -50 and
    // scale 2 lands at pixel 900.
    return {(anchor * frame.CanvasSize() + rect.position) * s, rect.size * s};
}

// Splits one axis into up to three spans for 9-slicing: positions and texture coordinates.
struct Spans {
    float pos[4];
    float tex[4];
    int count; // spans, 1 or 3
};

// Borders are in texture pixels and scale turns them into screen pixels. Length 100, borders 10
// and 20, texture 50 and scale 2 give positions 0, 20, 60, 100 and texture coordinates 0, 0.2,
// 0.6, 1. Without slicing only the first two entries of each array are used.
Spans SliceAxis(float start, float length, float borderLow, float borderHigh, float textureSize, float scale,
                bool sliced) {
    if (!sliced || textureSize <= 0 || borderLow + borderHigh <= 0) return {{start, start + length}, {0, 1}, 1};
    float low = borderLow * scale, high = borderHigh * scale;
    // Borders wider than the item shrink together so the corners meet instead of overlapping.
    if (low + high > length && low + high > 0) {
        // With length 30 the same borders of 20 and 40 are halved to 10 and 20. The middle span
        // then has no length and BuildQuad skips it.
        const float k = length / (low + high);
        low *= k;
        high *= k;
    }
    return {{start, start + low, start + length - high, start + length},
            {0, borderLow / textureSize, 1 - borderHigh / textureSize, 1},
            3};
}

void BuildQuad(const RenderFrame& frame, const CanvasQuad& q, Emitter& emit) {
    if (q.color.a <= 0 || q.rect.size.x <= 0 || q.rect.size.y <= 0) return;
    const float amount = std::clamp(q.fillAmount, 0.0f, 1.0f);
    if (q.fill != FillMethod::None && amount <= 0) return;

    const CanvasRect r = ToPixels(frame, q.rect, q.anchor);
    // The pivot is a fraction of the item's own rectangle, so (0.5, 0.5) turns it about its
    // centre.
    const Rotation rot = MakeRotation(r.position + q.pivot * r.size, q.rotation);
    const float s = frame.CanvasScale() * q.sliceScale;
    const bool sliced = q.sliced && q.sprite;
    const Vec4 border = q.sprite ? q.sprite->border : Vec4(0);
    // The x axis takes border.x and border.z as its low and high borders, the y axis border.y and
    // border.w.
    const Spans xs = SliceAxis(r.position.x, r.size.x, border.x, border.z, q.sprite ? float(q.sprite->Width()) : 0, s, sliced);
    const Spans ys = SliceAxis(r.position.y, r.size.y, border.y, border.w, q.sprite ? float(q.sprite->Height()) : 0, s, sliced);

    // Linear fills clip the geometry (exact edges); the radial fill is cut per pixel in the shader.
    Vec2 clipMin = r.position, clipMax = r.Max();
    // For x from 100 to 300 and an amount of 0.25, filling from the left keeps 100 to 150 and from
    // the right 250 to 300.
    if (q.fill == FillMethod::Horizontal) {
        if (q.fillOrigin == FillOrigin::Right) clipMin.x = r.Max().x - r.size.x * amount;
        else clipMax.x = r.position.x + r.size.x * amount;
    } else if (q.fill == FillMethod::Vertical) {
        if (q.fillOrigin == FillOrigin::Top) clipMin.y = r.Max().y - r.size.y * amount;
        else clipMax.y = r.position.y + r.size.y * amount;
    }

    CanvasVertex style{};
    style.color = q.color.ToVec4();
    // A full radial fill leaves style.fill at its default and is drawn as a plain quad.
    if (q.fill == FillMethod::Radial && amount < 1) {
        // Where the sweep starts, in turns clockwise from the top.
        const float start = q.fillOrigin == FillOrigin::Right ? 0.25f : q.fillOrigin == FillOrigin::Bottom ? 0.5f
                          : q.fillOrigin == FillOrigin::Left  ? 0.75f : 0.0f;
        style.fill = {amount, q.fillClockwise ? 1.0f : -1.0f, 1, start};
    }
    emit.Use(q.sprite, false);
    for (int i = 0; i < xs.count; ++i)
        for (int j = 0; j < ys.count; ++j) {
            Vec2 min(xs.pos[i], ys.pos[j]), max(xs.pos[i + 1], ys.pos[j + 1]);
            Vec2 uvMin(xs.tex[i], ys.tex[j]), uvMax(xs.tex[i + 1], ys.tex[j + 1]);
            Vec2 cmin = glm::max(min, clipMin), cmax = glm::min(max, clipMax);
            // Drops pieces that the fill has cut away and spans without length, so the divisions
            // by r.size below only see a positive size.
            if (cmax.x <= cmin.x || cmax.y <= cmin.y) continue;
            // Keep the texture in step with the clipped corners.
            auto uvAt = [&](Vec2 p) { return uvMin + (uvMax - uvMin) * (p - min) / glm::max(max - min, Vec2(1e-6f)); };
            // uvAt works within the piece, so a piece from 0 to 100 with texture 0 to 0.5 that is
            // cut at 40 ends at 0.2. The local corners are fractions of the whole rectangle
            // instead, so they run on unbroken across all nine pieces.
            emit.Quad(cmin, cmax, uvAt(cmin), uvAt(cmax), (cmin - r.position) / r.size, (cmax - r.position) / r.size,
                      style, rot);
        }
}

void BuildText(const RenderFrame& frame, const Font& font, const CanvasText& t, Emitter& emit) {
    if (t.text.empty() || t.color.a <= 0 || !font.Valid()) return;
    const float s = frame.CanvasScale();
    const CanvasRect r = ToPixels(frame, t.rect, t.anchor);
    // The size is in pixels from here on, because the layout runs in the pixel rectangle.
    const float size = t.shrinkToFit ? FitTextSize(font, t.text, t.size * s, r.size) : t.size * s;
    const float shrunk = t.size > 0 && s > 0 ? size / (t.size * s) : 1;  // the outline shrinks with the text
    // Wrapping is off when shrinking, since FitTextSize measured the lines unbroken. Snapping is
    // off for rotated text, because the rounding happens before the rotation and would not land on
    // whole pixels.
    TextStyle style{.size = size, .align = t.align, .valign = t.valign, .wrap = t.wrap && !t.shrinkToFit,
                    .snapToPixels = t.rotation == 0};
    const TextLayout layout = LayoutText(font, t.text, style, r);
    if (layout.glyphs.empty()) return;

    const Rotation rot = MakeRotation(r.position + t.pivot * r.size, t.rotation);
    const float edge = Font::kEdgeValue;
    // The width follows the shrunk text: size 40 at scale 2 reduced to 60 gives 0.75, so an
    // outline of 4 becomes 6 pixels. Without an outline, outer equals edge and the outline colour
    // equals the fill, so no band shows.
    const float outer = t.outlineWidth > 0 ? font.ValueAtDistance(t.outlineWidth * s * shrunk, size) : edge;
    CanvasVertex main{};
    main.color = t.color.ToVec4();
    main.outline = t.outlineWidth > 0 ? t.outlineColor.ToVec4() : main.color;
    main.params = {1, 0, edge, outer};
    emit.Use(nullptr, true);
    auto glyphs = [&](const CanvasVertex& style, Vec2 offset) {
        for (const PlacedGlyph& g : layout.glyphs)
            emit.Quad(g.min + offset, g.max + offset, g.uvMin, g.uvMax, {0, 0}, {1, 1}, style, rot);
    };
    // The shadow goes in first so that the text covers it. Both of its thresholds are outer, which
    // makes it as wide as the outlined glyphs. Its offset is added before the rotation and so
    // turns with the text.
    if ((t.shadowOffset.x != 0 || t.shadowOffset.y != 0) && t.shadowColor.a > 0) {
        CanvasVertex shadow = main;
        shadow.color = shadow.outline = t.shadowColor.ToVec4();
        shadow.params = {1, 0, outer, outer};
        glyphs(shadow, t.shadowOffset * s);
    }
    glyphs(main, {0, 0});
}

} // namespace

// Clears out but leaves its vectors' capacity in place, so one CanvasGeometry can be reused from
// frame to frame.
void BuildCanvas(const RenderFrame& frame, const Font& font, CanvasGeometry& out) {
    out.vertices.clear();
    out.commands.clear();
    Emitter emit(out);
    for (const CanvasItem& item : frame.canvas) {
        if (const auto* q = std::get_if<CanvasQuad>(&item)) BuildQuad(frame, *q, emit);
        else if (const auto* t = std::get_if<CanvasText>(&item)) BuildText(frame, font, *t, emit);
    }
    // Use opens a command before it is known whether any piece survives clipping, so the last one
    // may have nothing to draw.
    if (!out.commands.empty() && out.commands.back().count == 0) out.commands.pop_back();
}

} // namespace engine::detail

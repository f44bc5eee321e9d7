/*
 * Turns a frame's decals, particles, world texts and debug lines into one shared vertex array,
 * with a separate list of draw ranges for each kind. BuildSprites empties the output and runs the
 * four builders in turn, each appending to the end of the array. Quads go through Emitter, where
 * Use has to come before Quad because Quad adds its count to the last range. Quads are stored as
 * triangles and debug lines as vertex pairs, so the two need different primitives when drawn.
 */
#include "engine/render/detail/SpriteBuilder.h"

#include "engine/math/Vector.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

class Emitter {
public:
    Emitter(SpriteGeometry& out, std::vector<DrawRange>& list) : out_(out), list_(list) {}

    void Use(const Sprite* sprite) {
        // A range grows only while the sprite is the same and the range ends where the array ends;
        // otherwise it would take in vertices that are not its own.
        if (list_.empty() || list_.back().sprite != sprite ||
            list_.back().first + list_.back().count != int(out_.vertices.size()))
            list_.push_back({sprite, int(out_.vertices.size()), 0});
    }
    // Corners c + (-u - v), c + (u - v), c + (u + v), c + (-u + v), with uv running along u and v.
    void Quad(Vec3 c, Vec3 u, Vec3 v, Vec2 uvMin, Vec2 uvMax, const SpriteVertex& style) {
        const Vec3 p[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
        const Vec2 t[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
        // Both triangles share the diagonal from corner 0 to corner 2 and wind counter-clockwise
        // seen from the side cross(u, v) points to.
        for (int i : {0, 1, 2, 0, 2, 3}) {
            SpriteVertex vertex = style;
            vertex.position = p[i];
            vertex.uv = t[i];
            out_.vertices.push_back(vertex);
        }
        list_.back().count += 6;
    }

private:
    SpriteGeometry& out_;
    std::vector<DrawRange>& list_;
};

void BuildDecals(const RenderFrame& frame, SpriteGeometry& out) {
    Emitter emit(out, out.decals);
    for (const DecalDraw& d : frame.decals) {
        if (d.color.a <= 0 || d.size.x <= 0 || d.size.y <= 0) continue;
        // Normalising a zero vector would give NaN corners, so such a decal lies flat, facing up.
        const Vec3 n = IsApproxZero(d.normal) ? Vec3(0, 1, 0) : glm::normalize(d.normal);
        // A tangent frame about the normal, spun by the decal's rotation; cross(u, v) = n faces it outwards.
        Vec3 t = AnyPerpendicular(n);
        const float r = glm::radians(d.rotation);
        // This short form of axis rotation holds because t is perpendicular to n; t keeps unit
        // length.
        t = t * std::cos(r) + glm::cross(n, t) * std::sin(r);
        const Vec3 b = glm::cross(n, t);
        SpriteVertex style{};
        style.normal = n;
        style.color = d.color.ToVec4();
        style.params = {0, 1, 0, 0};
        emit.Use(d.sprite);
        // Lifted a few millimetres so that it never fights the ground for depth.
        emit.Quad(d.position + n * 0.004f, t * (d.size.x * 0.5f), b * (d.size.y * 0.5f), {0, 0}, {1, 1}, style);
    }
}

void BuildParticles(const RenderFrame& frame, const Sprite* softDot, SpriteGeometry& out) {
    const Quat rot = glm::normalize(frame.camera.rotation);
    const Vec3 right = rot * Vec3(1, 0, 0), up = rot * Vec3(0, 1, 0), forward = rot * Vec3(0, 0, 1);
    static thread_local std::vector<std::pair<float, int>> order;
    order.clear();
    for (int i = 0; i < int(frame.particles.size()); ++i) {
        const ParticleDraw& p = frame.particles[i];
        if (p.color.a <= 0 || p.size <= 0) continue;
        order.push_back({glm::dot(p.position - frame.camera.position, forward), i});
    }
    // Farthest first, so that nearer particles blend over those behind. Equal depths fall back to
    // the index because std::sort is not stable and ties could otherwise swap between frames.
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    Emitter emit(out, out.particles);
    for (auto [depth, index] : order) {
        const ParticleDraw& p = frame.particles[index];
        // Depth is taken along the view axis at the particle's centre, so one centred on or before
        // the near plane is dropped whole.
        if (depth <= frame.camera.nearClip) continue;
        const float r = glm::radians(p.rotation), half = p.size * 0.5f;
        const Vec3 u = (right * std::cos(r) + up * std::sin(r)) * half;
        const Vec3 v = (-right * std::sin(r) + up * std::cos(r)) * half;
        SpriteVertex style{};
        style.normal = -forward;
        style.color = p.color.ToVec4();
        // Depth order wins over batching: sprites A, B, A in that order make three ranges.
        emit.Use(p.sprite ? p.sprite : softDot);
        emit.Quad(p.position, u, v, {0, 0}, {1, 1}, style);
    }
}

void BuildTexts(const RenderFrame& frame, const Font& font, SpriteGeometry& out) {
    if (!font.Valid()) return;
    const Quat camRot = glm::normalize(frame.camera.rotation);
    Emitter emit(out, out.texts);
    for (const WorldText& t : frame.texts) {
        if (t.text.empty() || t.size <= 0 || t.color.a <= 0) continue;
        TextStyle style{.size = t.size, .align = TextAlign::Centre, .valign = TextVAlign::Middle, .wrap = false};
        const TextLayout layout = LayoutText(font, t.text, style, CanvasRect{});
        const Quat rot = t.faceCamera ? camRot : glm::normalize(t.rotation);
        // Read from the front (looking along +z), x runs to the right and y up.
        const Vec3 right = rot * Vec3(1, 0, 0), up = rot * Vec3(0, 1, 0);
        SpriteVertex style3{};
        style3.normal = rot * Vec3(0, 0, -1);
        style3.color = t.color.ToVec4();
        // Without an outline, both edges in params coincide and the outline takes the text colour,
        // so the antialiased rim shows no other colour.
        style3.outline = t.outlineWidth > 0 ? t.outlineColor.ToVec4() : style3.color;
        style3.params = {1, 0, Font::kEdgeValue, t.outlineWidth > 0 ? font.ValueAtDistance(t.outlineWidth, t.size) : Font::kEdgeValue};
        emit.Use(nullptr);
        for (const PlacedGlyph& g : layout.glyphs) {
            const Vec2 c = (g.min + g.max) * 0.5f, h = (g.max - g.min) * 0.5f;
            // Glyph boxes are offsets in the text's own plane, carried into the world by right and
            // up.
            emit.Quad(t.position + right * c.x + up * c.y, right * h.x, up * h.y, g.uvMin, g.uvMax, style3);
        }
    }
}

void BuildLines(const RenderFrame& frame, SpriteGeometry& out) {
    if (frame.debugLines.empty()) return;
    // One range holds all the lines, as they share the null sprite; the constant uv makes each
    // vertex sample the same texel.
    out.lines.push_back({nullptr, int(out.vertices.size()), 0});
    for (const DebugDraw::Line& line : frame.debugLines) {
        SpriteVertex v{};
        v.color = line.color.ToVec4();
        v.uv = {0.5f, 0.5f};
        v.position = line.a;
        out.vertices.push_back(v);
        v.position = line.b;
        out.vertices.push_back(v);
        out.lines.back().count += 2;
    }
}

} // namespace

void BuildSprites(const RenderFrame& frame, const Font& font, const Sprite* softDot, SpriteGeometry& out) {
    // Clearing keeps the vectors' capacity, so reusing the same geometry object saves allocations.
    out.vertices.clear();
    out.decals.clear();
    out.particles.clear();
    out.texts.clear();
    out.lines.clear();
    BuildDecals(frame, out);
    BuildParticles(frame, softDot, out);
    BuildTexts(frame, font, out);
    BuildLines(frame, out);
}

} // namespace engine::detail

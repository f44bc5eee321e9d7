// Text layout: measuring, word wrapping and aligning UTF-8 text in a box, producing one quad per visible glyph.
// Pure functions over a Font; the renderer draws the quads, the canvas uses the measures for sizing labels.
// Units are whatever `size` is in (pixels on the canvas, metres in the world); y grows upwards.
//   engine::TextStyle style{.size = 48, .align = engine::TextAlign::Centre, .valign = engine::TextVAlign::Middle};
//   engine::TextLayout layout = engine::LayoutText(engine::Font::Default(), "Tap to play", style, box);
//   for (const auto& g : layout.glyphs) Emit(g.min, g.max, g.uvMin, g.uvMax);
#pragma once

#include "engine/math/Types.h"
#include "engine/render/Font.h"

#include <limits>
#include <string_view>
#include <vector>

namespace engine {

// An axis-aligned rectangle, origin bottom-left, y up.
struct CanvasRect {
    Vec2 position{0, 0}; // bottom-left corner
    Vec2 size{0, 0};
    Vec2 Max() const { return position + size; }
    Vec2 Centre() const { return position + size * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= position.x && p.y >= position.y && p.x <= Max().x && p.y <= Max().y; }
};

enum class TextAlign { Left, Centre, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 32;        // em size
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = true;       // break lines at spaces to fit the box width (a word wider than the box breaks too)
    float lineSpacing = 1;  // times the font's line height
    bool snapToPixels = false; // round baselines and line starts to whole units (crisp canvas text)
};

struct PlacedGlyph {
    Vec2 min, max;     // quad corners
    Vec2 uvMin, uvMax; // atlas coordinates
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Vec2 size{0, 0};   // width of the widest line, height of all lines
    int lineCount = 0;
};

TextLayout LayoutText(const Font& font, std::string_view utf8, const TextStyle& style, CanvasRect box);
// Width of the widest line and height of the block, wrapping at maxWidth.
Vec2 MeasureText(const Font& font, std::string_view utf8, float size,
                 float maxWidth = std::numeric_limits<float>::infinity(), float lineSpacing = 1);
// The lines after wrapping at maxWidth, without their breaking spaces.
std::vector<std::u32string> WrapText(const Font& font, std::string_view utf8, float size, float maxWidth);
std::u32string DecodeUtf8(std::string_view utf8); // malformed bytes become U+FFFD
// The largest size up to `size` at which the text, its lines unbroken, fits within `box` (width and height).
float FitTextSize(const Font& font, std::string_view utf8, float size, Vec2 box);

} // namespace engine

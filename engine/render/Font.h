// Font: a TrueType/OpenType face baked once into a signed-distance atlas, so one atlas draws crisp text at any
// size, with outlines and shadows, on the canvas and in the world. Loading takes tens of milliseconds;
// the default font is loaded once per process and shared. Immutable after loading.
//   const engine::Font& font = engine::Font::Default();        // beside the executable, or $TOPPLE_FONT
//   engine::Vec2 size = engine::MeasureText(font, "Level 3", 48); // see TextLayout.h
//   renderer draws font.Atlas(): alpha holds the distance, 0.5 on the outline of a glyph
#pragma once

#include "engine/math/Types.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Metrics in pixels of the baked size; y up from the baseline.
struct Glyph {
    char32_t codepoint = 0;
    Vec2 uvMin{0, 0}, uvMax{0, 0}; // in the atlas, v = 0 at the atlas's bottom row
    Vec2 offset{0, 0};             // from the pen on the baseline to the quad's bottom-left corner
    Vec2 size{0, 0};               // quad size; zero for blanks
    float advance = 0;
};

class Font {
public:
    // The bold geometric face the game ships with, copied beside the binaries at configure time.
    static constexpr const char* kDefaultFile = "LeagueSpartan-Bold.otf";

    // Empty (Valid() false) with one error line when the file is missing or not a font.
    static std::shared_ptr<const Font> Load(const std::string& path, float bakedSize = 48);
    // $TOPPLE_FONT if set, else <executable dir>/fonts/LeagueSpartan-Bold.otf; empty when neither exists.
    static std::string FindDefaultPath();
    // Loaded on first use and kept for the process. Without a font file it logs once how to provide one and
    // stays empty: text measures as zero and draws nothing.
    static const Font& Default();
    // Starts loading the default font on a worker thread, so the first frame with text finds it ready;
    // Default() waits for that load instead of starting its own. Harmless to call again. Does nothing where
    // there are no threads (a browser build).
    static void PreloadDefault();

    bool Valid() const { return !glyphs_.empty(); }
    float BakedSize() const { return bakedSize_; }
    float Ascent() const { return ascent_; }   // above the baseline, positive
    float Descent() const { return descent_; } // below the baseline, negative
    float LineHeight() const { return ascent_ - descent_ + lineGap_; }
    float CapHeight() const { return capHeight_; } // top of a capital above the baseline
    // Falls back to '?' for characters the atlas lacks; nullptr only for an empty font.
    const Glyph* Find(char32_t codepoint) const;
    float Kerning(char32_t left, char32_t right) const;

    // White RGB, distance in alpha: 0.5 on the edge, rising by ValuePerPixel() per baked pixel inwards.
    const Sprite& Atlas() const { return atlas_; }
    static constexpr float kEdgeValue = 128.0f / 255.0f;
    float ValuePerPixel() const { return valuePerPixel_; }
    float Spread() const { return spread_; } // baked pixels of distance the atlas holds on each side
    // The atlas value `distance` outside a glyph's outline (inside for negative) when drawn at em size `size`,
    // in the same units; outlines are drawn out to this value. Clamped to what the atlas holds.
    float ValueAtDistance(float distance, float size) const;

    Font() = default;

private:
    float bakedSize_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0, capHeight_ = 0, spread_ = 0, valuePerPixel_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_;
    Sprite atlas_;
};

} // namespace engine

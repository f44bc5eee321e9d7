#include "engine/render/Font.h"

#include "engine/core/Log.h"
#include "engine/render/detail/DistanceField.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

// The one definition of the font rasteriser in the program; static so no other module can collide with it.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

constexpr int kAtlasWidth = 512;

// A browser build without shared memory has no threads: there the font bakes on the main thread when the
// first text is drawn.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif
constexpr int kGap = 1;

bool FileExists(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return f.good();
}

std::vector<char32_t> WantedCodepoints() {
    std::vector<char32_t> cps;
    for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (char32_t c : {U'\u2022', U'\u2026', U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u20AC'})
        cps.push_back(c);
    return cps;
}

uint64_t PairKey(char32_t a, char32_t b) { return (uint64_t(a) << 32) | b; }

struct Baked {
    Glyph glyph;
    std::vector<uint8_t> pixels; // w * h distances, top row first
    int w = 0, h = 0, x = 0, y = 0;
};

// The rasteriser's own distance fields skip cubic curves, which OpenType (CFF) outlines are made of, so
// each glyph is rasterised at kOversample times the size and its distance field computed from that, then
// averaged down to the baked size.
constexpr int kOversample = 3;

void BakeGlyph(const stbtt_fontinfo& info, int index, float scale, int padding, float perPixel, Baked& b) {
    const float hi = scale * kOversample;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, hi, hi, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return; // a blank: advance only
    // Whole baked pixels around the ink, with the padding the distance needs.
    const int bx0 = int(std::floor(float(x0) / kOversample)) - padding, by0 = int(std::floor(float(y0) / kOversample)) - padding;
    const int bx1 = int(std::ceil(float(x1) / kOversample)) + padding, by1 = int(std::ceil(float(y1) / kOversample)) + padding;
    b.w = bx1 - bx0;
    b.h = by1 - by0;
    const int hw = b.w * kOversample, hh = b.h * kOversample;
    std::vector<uint8_t> coverage(size_t(hw) * hh, 0);
    const int ox = x0 - bx0 * kOversample, oy = y0 - by0 * kOversample;
    stbtt_MakeGlyphBitmap(&info, &coverage[size_t(oy) * hw + ox], x1 - x0, y1 - y0, hw, hi, hi, index);
    const std::vector<float> distance = detail::SignedDistance(coverage, hw, hh);

    b.pixels.resize(size_t(b.w) * b.h);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            float sum = 0;
            for (int j = 0; j < kOversample; ++j)
                for (int i = 0; i < kOversample; ++i)
                    sum += distance[size_t(y * kOversample + j) * hw + x * kOversample + i];
            const float d = sum / (kOversample * kOversample * kOversample); // baked pixels, positive inside
            b.pixels[size_t(y) * b.w + x] = uint8_t(std::clamp(std::lround(128 + d * perPixel), 0L, 255L));
        }
    // Bitmap rows run down from by0 (y down from the baseline); the quad's corner is its bottom-left, y up.
    b.glyph.offset = {float(bx0), float(-by1)};
    b.glyph.size = {float(b.w), float(b.h)};
}

} // namespace

std::shared_ptr<const Font> Font::Load(const std::string& path, float bakedSize) {
    auto font = std::make_shared<Font>();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("Font file \"" + path + "\" cannot be read; set TOPPLE_FONT to a .ttf or .otf file.");
        return font;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        Log::Error("\"" + path + "\" is not a TrueType or OpenType font; set TOPPLE_FONT to one.");
        return font;
    }

    const float scale = stbtt_ScaleForMappingEmToPixels(&info, bakedSize);
    // The atlas keeps a sixth of the baked size of distance either side of the outline: room for outlines
    // and shadows of that share of the font size, and for anti-aliasing when drawn much smaller than baked.
    const int padding = std::max(4, int(bakedSize / 6));
    const float perPixel = 128.0f / padding;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->bakedSize_ = bakedSize;
    font->ascent_ = ascent * scale;
    font->descent_ = descent * scale;
    font->lineGap_ = lineGap * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    font->capHeight_ = stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1) ? y1 * scale : font->ascent_ * 0.7f;
    font->spread_ = float(padding);
    font->valuePerPixel_ = perPixel / 255.0f;

    std::vector<Baked> baked;
    std::vector<int> indices;
    for (char32_t cp : WantedCodepoints()) {
        const int index = stbtt_FindGlyphIndex(&info, int(cp));
        if (index == 0 && cp != U'?') continue;
        Baked& b = baked.emplace_back();
        b.glyph.codepoint = cp;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        b.glyph.advance = advance * scale;
        indices.push_back(index);
    }
    // Glyphs bake independently and the rasteriser only reads the face, so a few threads share the work.
    std::atomic<size_t> next{0};
    auto bakeSome = [&] {
        for (size_t i = next++; i < baked.size(); i = next++) BakeGlyph(info, indices[i], scale, padding, perPixel, baked[i]);
    };
    std::vector<std::thread> helpers(kThreads ? std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1 : 0);
    for (std::thread& t : helpers) t = std::thread(bakeSome);
    bakeSome();
    for (std::thread& t : helpers) t.join();

    // Shelf packing, tallest first: rows of glyphs left to right, the atlas as tall as it needs to be.
    std::vector<Baked*> order;
    for (Baked& b : baked) order.push_back(&b);
    std::sort(order.begin(), order.end(), [](const Baked* a, const Baked* b) { return a->h > b->h; });
    int x = kGap, y = kGap, rowHeight = 0;
    for (Baked* b : order) {
        if (b->w == 0) continue;
        if (x + b->w + kGap > kAtlasWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        b->x = x;
        b->y = y;
        x += b->w + kGap;
        rowHeight = std::max(rowHeight, b->h);
    }
    int height = 64;
    while (height < y + rowHeight + kGap) height *= 2;

    Bitmap atlas(kAtlasWidth, height);
    for (size_t i = 0; i < atlas.rgba.size(); i += 4) atlas.rgba[i] = atlas.rgba[i + 1] = atlas.rgba[i + 2] = 255;
    for (Baked& b : baked) {
        for (int row = 0; row < b.h; ++row)
            for (int col = 0; col < b.w; ++col) atlas.At(b.x + col, b.y + row)[3] = b.pixels[size_t(row) * b.w + col];
        if (b.w > 0) {
            // Atlas rows are stored top-down and uploaded bottom-up, so v grows towards the top of the glyph.
            b.glyph.uvMin = {float(b.x) / kAtlasWidth, float(height - b.y - b.h) / height};
            b.glyph.uvMax = {float(b.x + b.w) / kAtlasWidth, float(height - b.y) / height};
        }
        font->glyphs_[b.glyph.codepoint] = b.glyph;
    }
    font->atlas_ = Sprite(std::move(atlas));
    font->atlas_.name = "FontAtlas";
    font->atlas_.mipmaps = false; // averaged distances would blur the outline of small text

    // Kerning for the printable ASCII pairs, which is all the game's text needs; other pairs read as zero.
    for (char32_t a = 32; a < 127; ++a)
        for (char32_t b = 32; b < 127; ++b) {
            int k = stbtt_GetCodepointKernAdvance(&info, int(a), int(b));
            if (k != 0) font->kerning_[PairKey(a, b)] = k * scale;
        }
    return font;
}

std::string Font::FindDefaultPath() {
    if (const char* env = std::getenv("TOPPLE_FONT"); env && *env) {
        if (FileExists(env)) return env;
        Log::Warning(std::string("TOPPLE_FONT names \"") + env + "\", which cannot be read; trying the default font.");
    }
    std::string base;
    if (char* dir = SDL_GetBasePath()) {
        base = dir;
        SDL_free(dir);
    }
    std::string path = base + "fonts/" + kDefaultFile;
    if (FileExists(path)) return path;
    // A binary moved away from its fonts folder still finds the system's copy of the same font, or a common
    // bold sans, before giving up on text.
    for (const char* system : {"/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
                               "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
        if (FileExists(system)) {
            Log::Warning(std::string("No fonts/") + kDefaultFile + " beside the executable; using " + system + ".");
            return system;
        }
    }
    return std::string();
}

void Font::PreloadDefault() {
    if (!kThreads) return;
    // The future joins the worker at exit should the game end before ever asking for the font.
    static std::future<void> loading = std::async(std::launch::async, [] { Default(); });
}

const Font& Font::Default() {
    static const std::shared_ptr<const Font> font = [] {
        std::string path = FindDefaultPath();
        if (path.empty()) {
            Log::Error(std::string("No font found: copy ") + kDefaultFile +
                       " into a fonts/ folder beside the executable or set TOPPLE_FONT; text will not show.");
            return std::make_shared<const Font>();
        }
        return Load(path);
    }();
    return *font;
}

const Glyph* Font::Find(char32_t codepoint) const {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return &it->second;
    if (auto it = glyphs_.find(U'?'); it != glyphs_.end()) return &it->second;
    return nullptr;
}

float Font::ValueAtDistance(float distance, float size) const {
    if (size <= 0 || bakedSize_ <= 0) return kEdgeValue;
    const float value = kEdgeValue - distance * (bakedSize_ / size) * valuePerPixel_;
    return std::clamp(value, 0.5f / 255.0f, 1.0f);
}

float Font::Kerning(char32_t left, char32_t right) const {
    auto it = kerning_.find(PairKey(left, right));
    return it == kerning_.end() ? 0.0f : it->second;
}

} // namespace engine

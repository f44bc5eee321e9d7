/*
 * Turns UTF-8 text into positioned glyph quads. Bytes are decoded to code points, split at
 * newlines, wrapped if asked, then placed line by line from the top of the block downwards.
 * Measuring and layout share LineWidth and BlockMetrics, so both count advances, kerning and line
 * heights alike. Font metrics are in baked units and become output units through size /
 * BakedSize(). Nothing is kept between calls.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Adds up advances and neighbour kerning in baked units and scales once at the end. A character
// without a glyph adds no advance.
float LineWidth(const Font& font, std::u32string_view line, float scale) {
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (const Glyph* g = font.Find(line[i])) w += g->advance;
        if (i + 1 < line.size()) w += font.Kerning(line[i], line[i + 1]);
    }
    return w * scale;
}

// Starts with one line, so empty text still gives one empty line and a trailing newline gives an
// empty last one. Carriage returns are dropped, so CRLF counts as a single break.
std::vector<std::u32string> SplitLines(std::u32string_view text) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : text) {
        if (c == U'\n') lines.emplace_back();
        else if (c != U'\r') lines.back() += c;
    }
    return lines;
}

// Greedy wrapping of one paragraph: words go on the current line while they fit; a word wider than the whole
// width is cut between characters.
void WrapParagraph(const Font& font, const std::u32string& text, float scale, float maxWidth,
                   std::vector<std::u32string>& out) {
    std::u32string line;
    size_t i = 0;
    bool any = false;
    while (i <= text.size()) {
        size_t end = text.find(U' ', i);
        if (end == std::u32string::npos) end = text.size();
        std::u32string word = text.substr(i, end - i);
        std::u32string candidate = line.empty() ? word : line + U' ' + word;
        // An empty line takes the word whatever its width, and the loop below cuts it if needed.
        // Leading spaces vanish here, since the empty words before them leave the line empty.
        if (line.empty() || LineWidth(font, candidate, scale) <= maxWidth) {
            line = std::move(candidate);
        } else {
            out.push_back(std::move(line));
            any = true;
            line = std::move(word);
        }
        // At 10 units per character and a maxWidth of 25, "abcde" gives "ab" and "cd", and "e"
        // stays as the line that the next word may join. Taking at least one character per cut
        // guarantees progress, so a single character wider than maxWidth stands alone.
        while (line.size() > 1 && LineWidth(font, line, scale) > maxWidth) {
            size_t fit = 1;
            while (fit + 1 < line.size() && LineWidth(font, std::u32string_view(line).substr(0, fit + 1), scale) <= maxWidth)
                ++fit;
            out.push_back(line.substr(0, fit));
            any = true;
            line.erase(0, fit);
        }
        i = end + 1;
    }
    // An empty paragraph must still yield one blank line, but a leftover empty line after earlier
    // output must not add another.
    if (!line.empty() || !any) out.push_back(std::move(line));
}

struct BlockMetrics {
    float scale, lineHeight, cap, descent; // descent positive, below the baseline
    // The first line counts only its cap height and each further line adds one lineHeight. The
    // test for zero keeps the unsigned lines - 1 from wrapping round.
    float Height(size_t lines) const { return cap + descent + (lines ? lines - 1 : 0) * lineHeight; }
};

BlockMetrics Metrics(const Font& font, float size, float lineSpacing) {
    const float scale = font.BakedSize() > 0 ? size / font.BakedSize() : 0;
    return {scale, font.LineHeight() * scale * lineSpacing, font.CapHeight() * scale, -font.Descent() * scale};
}

} // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // The whole sequence must lie inside the string before its continuation bytes are read. E2
        // 82 AC passes and builds 0x2, 0x82, then 0x20AC.
        bool ok = extra >= 0 && i + extra < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Only one byte is skipped after an error, so decoding picks up again at the next valid
        // lead byte. A cut-off E2 82 gives two replacement characters.
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += extra + 1;
    }
    return out;
}

std::vector<std::u32string> WrapText(const Font& font, std::string_view utf8, float size, float maxWidth) {
    const float scale = font.BakedSize() > 0 ? size / font.BakedSize() : 0;
    std::vector<std::u32string> out;
    for (const std::u32string& paragraph : SplitLines(DecodeUtf8(utf8)))
        WrapParagraph(font, paragraph, scale, maxWidth, out);
    return out;
}

Vec2 MeasureText(const Font& font, std::string_view utf8, float size, float maxWidth, float lineSpacing) {
    if (!font.Valid()) return {0, 0};
    const BlockMetrics m = Metrics(font, size, lineSpacing);
    auto lines = WrapText(font, utf8, size, maxWidth);
    float width = 0;
    for (const auto& line : lines) width = std::max(width, LineWidth(font, line, m.scale));
    return {width, m.Height(lines.size())};
}

float FitTextSize(const Font& font, std::string_view utf8, float size, Vec2 box) {
    // With maxWidth left at infinity only newlines break the text, so the line count does not
    // change with size.
    const Vec2 measured = MeasureText(font, utf8, size);
    float scale = 1;
    // Width and height both grow in proportion to the size, so one division finds the fit.
    if (measured.x > box.x) scale = std::min(scale, std::max(box.x, 0.0f) / measured.x);
    // The tighter axis wins: text measuring 200 by 20 in a box of 100 by 15 gives factors 0.5 and
    // 0.75, so size 40 becomes 20.
    if (measured.y > box.y) scale = std::min(scale, std::max(box.y, 0.0f) / measured.y);
    return size * scale;
}

TextLayout LayoutText(const Font& font, std::string_view utf8, const TextStyle& style, CanvasRect box) {
    TextLayout layout;
    if (!font.Valid() || style.size <= 0) return layout;
    const BlockMetrics m = Metrics(font, style.size, style.lineSpacing);
    const std::vector<std::u32string> lines =
        style.wrap ? WrapText(font, utf8, style.size, box.size.x) : SplitLines(DecodeUtf8(utf8));
    layout.lineCount = int(lines.size());
    layout.size.y = m.Height(lines.size());

    // The block runs from the first line's cap height down to the last line's descenders.
    float top = box.Max().y;
    // Middle and Bottom work back from the block's height to its top. With Bottom, the last
    // baseline ends up one descent above the box's lower edge.
    if (style.valign == TextVAlign::Middle) top = box.Centre().y + layout.size.y * 0.5f;
    else if (style.valign == TextVAlign::Bottom) top = box.position.y + layout.size.y;
    auto snap = [&](float v) { return style.snapToPixels ? std::round(v) : v; };

    for (size_t i = 0; i < lines.size(); ++i) {
        const std::u32string& line = lines[i];
        const float width = LineWidth(font, line, m.scale);
        layout.size.x = std::max(layout.size.x, width);
        float x = box.position.x;
        if (style.align == TextAlign::Centre) x = box.Centre().x - width * 0.5f;
        else if (style.align == TextAlign::Right) x = box.Max().x - width;
        x = snap(x);
        // Only the line start and the baseline are rounded, not each glyph, so spacing within a
        // line stays exact. With top 100, cap 7 and lineHeight 12 the baselines are 93 and 81.
        const float baseline = snap(top - m.cap - float(i) * m.lineHeight);
        for (size_t k = 0; k < line.size(); ++k) {
            const Glyph* g = font.Find(line[k]);
            if (!g) continue;
            // A glyph without width, such as a space, gets no quad but still moves the pen.
            if (g->size.x > 0) {
                PlacedGlyph p;
                p.min = Vec2(x, baseline) + g->offset * m.scale;
                p.max = p.min + g->size * m.scale;
                p.uvMin = g->uvMin;
                p.uvMax = g->uvMax;
                layout.glyphs.push_back(p);
            }
            x += g->advance * m.scale;
            if (k + 1 < line.size()) x += font.Kerning(line[k], line[k + 1]) * m.scale;
        }
    }
    return layout;
}

} // namespace engine

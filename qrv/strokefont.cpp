// strokefont.cpp - reading a stroke-font file and walking its glyphs (see
// strokefont.h).
//
// Depends on: the C++ standard library only.
// Does not: draw; DrawStrokeChar in stroketext.cpp turns the points into pen
// moves and lines.
#include "strokefont.h"

#include <cstring>

namespace strokefont {

void ParseStrokeFont(const unsigned char* data, std::size_t size, char glyphs[GlyphCount][GlyphBytes]) {
    std::memset(glyphs, 0, std::size_t(GlyphCount) * GlyphBytes);
    if (data == nullptr) return;
    std::size_t pos = 0;
    for (int line = 0; line < GlyphCount && pos < size; ++line) {
        std::size_t end = pos;
        while (end < size && data[end] != '\n') ++end;
        std::size_t letters = end - pos;
        if (letters > 0 && data[pos + letters - 1] == '\r') --letters;
        if (letters > std::size_t(MaxLetters)) letters = MaxLetters;
        std::memcpy(glyphs[line], data + pos, letters);
        glyphs[line][letters] = '\n';
        glyphs[line][letters + 1] = '\0';
        pos = end + 1;  // past the newline (or past the end)
    }
}

void WalkGlyph(const char* glyph, float x, float y, float sx, float sy, StrokeSink& sink) {
    if (glyph == nullptr) return;
    // The letters end at the newline or the terminator.
    int n = 0;
    while (n < GlyphBytes && glyph[n] != '\n' && glyph[n] != '\0') ++n;
    if (n < 2) return;
    auto code = [&](int i) { return float(static_cast<unsigned char>(glyph[i])); };
    sink.Point(false, x + (code(0) - 64) * sx, y + (code(1) - 80) * sy);
    for (int i = 2; i + 1 < n; i += 2) {
        const float dx = (code(i) - 64) * sx;
        if (dx < -1e-31f) {
            i += 2;
            if (i + 1 >= n) break;  // a pen-up mark at the end moves nowhere
            sink.Point(false, x + (code(i) - 64) * sx, y + (code(i + 1) - 80) * sy);
        } else {
            sink.Point(true, x + dx, y + (code(i + 1) - 80) * sy);
        }
    }
}

}  // namespace strokefont

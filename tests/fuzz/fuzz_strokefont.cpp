// fuzz_strokefont.cpp - libFuzzer target for the stroke-font reader.
//
// Any input must fill the 255 glyph entries with at most 38 letters, a
// newline and a terminator, and walking every glyph (at several scales) must
// stay inside its entry and produce finite points.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "strokefont.h"

namespace {
struct CountingSink : strokefont::StrokeSink {
    int points = 0;
    void Point(bool, float x, float y) override {
        if (!std::isfinite(x) || !std::isfinite(y)) std::abort();
        ++points;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static char glyphs[strokefont::GlyphCount][strokefont::GlyphBytes];
    strokefont::ParseStrokeFont(data, size, glyphs);
    const float scales[][2] = {{1, 1}, {2.5f, -3}, {-1, 1}, {0, 0}};
    for (auto& glyph : glyphs) {
        // An entry is its letters (a NUL byte from the file may end them
        // early), a newline at index 38 at most and a terminator; an entry
        // without a line is all zero.
        const void* nl = std::memchr(glyph, '\n', sizeof glyph);
        if (nl != nullptr) {
            std::size_t at = static_cast<const char*>(nl) - glyph;
            if (at > std::size_t(strokefont::MaxLetters) || glyph[at + 1] != '\0') std::abort();
        } else {
            for (char c : glyph)
                if (c != '\0') std::abort();
        }
        for (auto& s : scales) {
            CountingSink sink;
            strokefont::WalkGlyph(glyph, 10, 20, s[0], s[1], sink);
            if (sink.points > strokefont::MaxLetters / 2) std::abort();
        }
    }
    return 0;
}

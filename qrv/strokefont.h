// strokefont.h - the stroke-font file and its glyphs, without any drawing.
//
// A stroke-font file is text: line k (from 1) is the glyph of character code
// k, for k from 1 to 255. A glyph is a run of two-letter pairs, one point
// each: x = first letter's code - 64, y = second letter's code - 80 (y grows
// upward, the origin is the pen position). The first pair is a move, every
// later pair a line from the point before, except a pen-up mark, a pair
// whose scaled x offset is below -1e-31 (with a positive horizontal scale: a
// first letter below code 64, such as a space); the pair after a pen-up mark
// is a move.
//
// The reader keeps at most 38 glyph characters of a line (the rest of a
// longer line is dropped, it does not spill into the next glyph), ignores
// lines past the 255th, takes the end of the file as the end of its last
// line, and drops the carriage return of a CR LF line end. Each glyph is
// stored as its letters, a newline and a terminator (40 bytes at most).
//
// Depends on: the C++ standard library only, so that the fuzz target builds
// it alone.
// Does not: open the file, draw, or touch the package's state.
#pragma once

#include <cstddef>

namespace strokefont {

constexpr int GlyphCount = 255;
constexpr int GlyphBytes = 40;
constexpr int MaxLetters = GlyphBytes - 2;  // 38: room for the newline and the terminator

// Fills glyphs[k - 1] with line k of the file's bytes; entries without a line
// become empty.
void ParseStrokeFont(const unsigned char* data, std::size_t size, char glyphs[GlyphCount][GlyphBytes]);

// What a glyph draws, one call per point: draw false for a move, true for a
// line from the previous point. sx and sy scale the letters' offsets; (x, y)
// is the origin. A glyph of fewer than two letters calls nothing.
struct StrokeSink {
    virtual void Point(bool draw, float x, float y) = 0;
    virtual ~StrokeSink() = default;
};
// `glyph` is one stored entry (its letters, then the newline); at most
// GlyphBytes bytes of it are looked at.
void WalkGlyph(const char* glyph, float x, float y, float sx, float sy, StrokeSink& sink);

}  // namespace strokefont

// fontface.h - the FreeType face behind a Font, with its metrics and its
// glyph cache, shared by fonts.cpp (matching, loading) and text.cpp
// (output, measuring).
//
// Depends on: raster.h (FreeType only by name, so tests can look inside).
// Does not: draw.
#pragma once

#include "raster.h"

#include <string>
#include <vector>

struct FT_FaceRec_;

namespace plat {

// One loaded face at one size and angle. Faces are shared between fonts of
// the same description, and every glyph is rendered once per face.
struct FontFace {
    FT_FaceRec_* face = nullptr;
    std::string file;
    bool symbolMap = false;  // the face has only a symbol character map
    bool synthBold = false, synthItalic = false;
    double angle = 0;        // radians, counter-clockwise on the screen
    bool turned = false;     // angle != 0: glyphs go through a transform
    long boldStrength = 0;   // 26.6 outline emboldening

    // Text metrics in pixels.
    int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0, weight = 400;
    bool italic = false;
    // Underline and strike-out bars, when the font asks for them: the top of
    // each bar in pixels below the cell's top, and its thickness.
    bool underline = false, strikeOut = false;
    int underlineTop = 0, strikeTop = 0, barHeight = 1;

    struct Glyph {
        bool ready = false;
        int advance = 0;       // pixels along the baseline
        int left = 0, top = 0; // bitmap offset from the pen point (top: up)
        int width = 0, rows = 0;
        std::vector<std::uint8_t> coverage;  // rows x width, 0..255
    };
    Glyph glyphs[256];

    const Glyph& Get(unsigned char c);
    ~FontFace();
};

namespace raster {
// The face of `font`, loading a stock font's face on first use; null when
// no font can be found at all.
FontFace* FaceOf(Font* font);
}  // namespace raster

}  // namespace plat

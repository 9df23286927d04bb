// fontface.h - the FreeType face behind a Font, with its metrics and its
// glyph cache, shared by fonts.cpp (matching, loading) and text.cpp
// (output, measuring).
//
// Depends on: raster.h (FreeType only by name, so tests can look inside).
// Does not: draw.
#pragma once

#include "raster.h"

#include <cstddef>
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
// The font file that holds `family` in a style, and what that face itself is
// (so that a missing bold or italic can be made up).
struct FaceFile {
    std::string file;
    int index = 0;
    bool bold = false, italic = false;
};
// The installed face nearest to family, weight and slant; false when there
// is none at all. On the desktop fontconfig answers (fontmatch_fontconfig.cpp);
// where there is no fontconfig, the fixed table below does
// (fontmatch_table.cpp).
bool FindFaceFile(const std::string& family, bool bold, bool italic, FaceFile& out);
// Builds with the fixed table: the path of the table's file `name` (UTF-8),
// false when the file cannot be had (facefiles_*.cpp).
bool FaceFileAt(const char* name, std::string& path);
// What a person can do when no face can be had at all, for the one message
// that says so: it depends on where the faces come from (each of the files
// above defines it).
const char* NoFacesAdvice();

// The fixed table: for each family the package and its dialogs name, in each
// style, the file fontconfig picks on a desktop with the Liberation and
// DejaVu packages, so that text looks the same on every build. A family not
// in the table is found as "" (fontconfig's default sans-serif face).
struct FontTableRow {
    const char* family;
    bool bold, italic;
    const char* file;  // a file name of the Liberation or DejaVu packages
};
extern const FontTableRow kFontTable[];
extern const std::size_t kFontTableSize;
// The row for a family (case-insensitive) and style, the default family's
// when the family is not in the table.
const FontTableRow& FontTableLookUp(const std::string& family, bool bold, bool italic);

// The face of `font`, loading a stock font's face on first use; null when
// no font can be found at all.
FontFace* FaceOf(Font* font);
}  // namespace raster

}  // namespace plat

// lettering.cpp - text masks through FreeType and fontconfig (see lettering.h).
#include "lettering.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace art {
namespace {

// Turns a string into a coverage mask: fontconfig resolves the font name to a file, FreeType
// renders each glyph, and RenderText gathers them on a canvas and crops it. The library and faces
// are created on first use and kept in unlocked globals until EndLettering. Because faces are
// shared, RenderText sets size and transform on every call. A font that cannot be opened ends the
// program.
FT_Library gLibrary = nullptr;
std::map<std::string, FT_Face> gFaces;

FT_Library Library() {
    if (!gLibrary) {
        if (FT_Init_FreeType(&gLibrary)) {
            std::fprintf(stderr, "artgen: FreeType does not start\n");
            std::exit(1);
        }
    }
    return gLibrary;
}

FT_Face Face(const std::string& name) {
    if (auto it = gFaces.find(name); it != gFaces.end()) return it->second;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    // fontconfig returns the closest installed font, so a missing name usually yields a
    // substitute, not the error below.
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* file = nullptr;
    int index = 0;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
        std::fprintf(stderr, "artgen: no font for \"%s\"\n", name.c_str());
        std::exit(1);
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), reinterpret_cast<const char*>(file), index, &face)) {
        std::fprintf(stderr, "artgen: cannot open %s\n", reinterpret_cast<const char*>(file));
        std::exit(1);
    }
    // `file` points into `match`, so the pattern may go only after the face is opened.
    FcPatternDestroy(match);
    FcPatternDestroy(pat);
    gFaces[name] = face;
    return face;
}

}  // namespace

// Faces go before the library that owns them.
void EndLettering() {
    for (auto& [name, face] : gFaces) FT_Done_Face(face);
    gFaces.clear();
    if (gLibrary) FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
    FcFini();
}

Mask RenderText(const TextStyle& st, const std::string& text, int* baseline) {
    FT_Face face = Face(st.font);
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: 15.5 becomes 992.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(st.size * 64)), 72, 72);
    FT_Matrix m;
    m.xx = FT_Fixed(std::lround(st.stretch * 65536));
    // 16.16 fixed point: a slant of 0.2 becomes 13107 and moves each point right by a fifth of its
    // height above the baseline.
    m.xy = FT_Fixed(std::lround(st.slant * 65536));
    m.yx = 0;
    m.yy = 0x10000;
    FT_Set_Transform(face, &m, nullptr);

    // Lay the glyphs out on a generous canvas, baseline at `base`.
    const int pad = int(st.size) + 8;
    const int W = int(text.size() * (st.size * 1.2f + st.tracking)) + 2 * pad, H = int(st.size * 2) + 2 * pad;
    const int base = pad + int(st.size * 1.2f);
    Mask canvas(W, H);
    float pen = float(pad);
    FT_UInt prev = 0;
    // Each byte is looked up as one character code, so multi-byte UTF-8 characters are not
    // combined.
    for (unsigned char ch : text) {
        FT_UInt gi = FT_Get_Char_Index(face, ch);
        if (prev && gi && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, gi, FT_KERNING_UNFITTED, &k);
            // Kerning ignores the face's transform, so the stretch is applied here; the advance
            // below already includes it.
            pen += float(k.x) / 64.0f * st.stretch;
        }
        if (FT_Load_Glyph(face, gi, FT_LOAD_NO_HINTING | FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        // bitmap_top counts upwards from the baseline while rows count downwards, hence the
        // subtraction.
        const int gx = int(std::lround(pen)) + g->bitmap_left, gy = base - g->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned c = 0; c < bm.width; ++c) {
                int x = gx + int(c), y = gy + int(r);
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                float v = float(bm.buffer[r * unsigned(bm.pitch) + c]) / 255.0f;
                canvas.At(x, y) = std::min(1.0f, canvas.At(x, y) + v);
            }
        pen += float(g->advance.x) / 64.0f + st.tracking;
        prev = gi;
    }
    // Trim to the ink.
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    // The threshold lies just above 1/255, so the faintest grey level does not widen the crop.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (canvas.At(x, y) > 0.004f) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    // Blank text yields one empty pixel, so callers can still divide by the mask's size.
    if (x1 < 0) {
        if (baseline) *baseline = 0;
        return Mask(1, 1);
    }
    Mask out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.At(x - x0, y - y0) = canvas.At(x, y);
    // With the baseline on canvas row 40 and the top ink on row 28, the result is 12.
    if (baseline) *baseline = base - y0;
    return out;
}

}  // namespace art

// fontmatch_table.cpp - finds the file of a face in the fixed font table, for
// builds without fontconfig (WebAssembly, Windows), whose font files are the
// program's own: where they lie, and whether one can be had, is the build's
// (FaceFileAt: facefiles_wasm.cpp, facefiles_windows.cpp).
//
// A face that cannot be had (a page offline, a file missing beside the
// program) is stood in for by its family's upright face, then by Liberation
// Sans, made bold or slanted as asked, so that text still shows.
//
// Depends on: font_table.cpp, FaceFileAt. Does not: load or cache faces
// (fonts.cpp).
#include "fontface.h"

namespace plat::raster {

bool FindFaceFile(const std::string& family, bool bold, bool italic, FaceFile& out) {
    const FontTableRow* candidates[] = {
        &FontTableLookUp(family, bold, italic),
        &FontTableLookUp(family, bold, false),
        &FontTableLookUp(family, false, false),
        &FontTableLookUp("Liberation Sans", bold, false),
        &FontTableLookUp("Liberation Sans", false, false),
    };
    for (const FontTableRow* row : candidates) {
        std::string file;
        if (!FaceFileAt(row->file, file)) continue;
        out.file = file;
        out.index = 0;
        out.bold = row->bold;
        out.italic = row->italic;
        return true;
    }
    return false;
}

}  // namespace plat::raster

// fontmatch_table.cpp - finds the file of a face in the fixed font table, for
// builds without fontconfig (the WebAssembly build, whose font files are
// packed under /fonts).
//
// Depends on: font_table.cpp. Does not: load or cache faces (fonts.cpp).
#include "fontface.h"

namespace plat::raster {

bool FindFaceFile(const std::string& family, bool bold, bool italic, FaceFile& out) {
    const FontTableRow& row = FontTableLookUp(family, bold, italic);
    out.file = std::string("/fonts/") + row.file;
    out.index = 0;
    out.bold = row.bold;
    out.italic = row.italic;
    return true;
}

}  // namespace plat::raster

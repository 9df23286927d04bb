// fontmatch_table.cpp - finds the file of a face in the fixed font table, for
// builds without fontconfig (the WebAssembly build, whose font files live
// under /fonts).
//
// Only the faces drawn from the start are there when the program starts;
// any other is fetched the first time it is asked for (faces.js: from the
// page's folder in a page, beside the program under node). A face that cannot
// be had (offline, say) is stood in for by its family's upright face, then by
// Liberation Sans, made bold or slanted as asked, so that text still shows.
//
// Depends on: font_table.cpp, faces.js. Does not: load or cache faces
// (fonts.cpp).
#include "fontface.h"

// faces.js; it never throws.
extern "C" int plat_web_fetch_face(const char* path) noexcept;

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
        std::string file = std::string("/fonts/") + row->file;
        if (!plat_web_fetch_face(file.c_str())) continue;
        out.file = file;
        out.index = 0;
        out.bold = row->bold;
        out.italic = row->italic;
        return true;
    }
    return false;
}

}  // namespace plat::raster

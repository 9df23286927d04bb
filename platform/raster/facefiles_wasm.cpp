// facefiles_wasm.cpp - the font table's files in the WebAssembly build: under
// /fonts, where only the faces drawn from the start are when the program
// starts; any other is fetched the first time it is asked for (faces.js: from
// the page's folder in a page, beside the program under node).
//
// Depends on: faces.js.
#include "fontface.h"

// faces.js; it never throws.
extern "C" int plat_web_fetch_face(const char* path) noexcept;

namespace plat::raster {

bool FaceFileAt(const char* name, std::string& path) {
    path = std::string("/fonts/") + name;
    return plat_web_fetch_face(path.c_str()) != 0;
}

const char* NoFacesAdvice() { return "the page's fonts could not be loaded"; }

}  // namespace plat::raster

// fontmatch_fontconfig.cpp - finds the file of a face through fontconfig: the
// installed face nearest to the family, weight and slant asked for.
//
// Depends on: fontconfig, fontface.h. Does not: load or cache faces
// (fonts.cpp).
#include "fontface.h"

#include <fontconfig/fontconfig.h>

namespace plat::raster {

bool FindFaceFile(const std::string& family, bool bold, bool italic, FaceFile& out) {
    static bool init = FcInit() == FcTrue;
    if (!init) return false;
    FcPattern* pat = FcPatternCreate();
    if (!pat) return false;
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!m) return false;
    FcChar8* file = nullptr;
    bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        out.file = reinterpret_cast<const char*>(file);
        int v = 0;
        out.index = FcPatternGetInteger(m, FC_INDEX, 0, &v) == FcResultMatch ? v : 0;
        out.bold = FcPatternGetInteger(m, FC_WEIGHT, 0, &v) == FcResultMatch && v >= FC_WEIGHT_DEMIBOLD;
        out.italic = FcPatternGetInteger(m, FC_SLANT, 0, &v) == FcResultMatch && v != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(m);
    return ok;
}

const char* NoFacesAdvice() { return "install the package fonts-liberation2 (or fonts-dejavu-core)"; }

}  // namespace plat::raster

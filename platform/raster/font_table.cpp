// font_table.cpp - the fixed table of face files: which file of the
// Liberation and DejaVu packages holds each family the package, the game and
// the font dialog name, in each style. It is what fontconfig picks for them
// on a Debian desktop with fonts-liberation2 and fonts-dejavu-core (a
// platform test holds the two to agreement), and what builds without
// fontconfig use instead of it.
//
// Depends on: fontface.h. Does not: open any file.
#include "fontface.h"

#include <iterator>
#include <strings.h>

namespace plat::raster {

const FontTableRow kFontTable[] = {
    {"Liberation Sans", false, false, "LiberationSans-Regular.ttf"},
    {"Liberation Sans", true, false, "LiberationSans-Bold.ttf"},
    {"Liberation Sans", false, true, "LiberationSans-Italic.ttf"},
    {"Liberation Sans", true, true, "LiberationSans-BoldItalic.ttf"},
    {"Liberation Serif", false, false, "LiberationSerif-Regular.ttf"},
    {"Liberation Serif", true, false, "LiberationSerif-Bold.ttf"},
    {"Liberation Serif", false, true, "LiberationSerif-Italic.ttf"},
    {"Liberation Serif", true, true, "LiberationSerif-BoldItalic.ttf"},
    {"Liberation Mono", false, false, "LiberationMono-Regular.ttf"},
    {"Liberation Mono", true, false, "LiberationMono-Bold.ttf"},
    {"Liberation Mono", false, true, "LiberationMono-Italic.ttf"},
    {"Liberation Mono", true, true, "LiberationMono-BoldItalic.ttf"},
    {"DejaVu Sans", false, false, "DejaVuSans.ttf"},
    {"DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
    {"DejaVu Sans", false, true, "DejaVuSans-Oblique.ttf"},
    {"DejaVu Sans", true, true, "DejaVuSans-BoldOblique.ttf"},
    {"DejaVu Sans Mono", false, false, "DejaVuSansMono.ttf"},
    {"DejaVu Sans Mono", true, false, "DejaVuSansMono-Bold.ttf"},
    {"DejaVu Sans Mono", false, true, "DejaVuSansMono-Oblique.ttf"},
    {"DejaVu Sans Mono", true, true, "DejaVuSansMono-BoldOblique.ttf"},
    {"DejaVu Serif", false, false, "DejaVuSerif.ttf"},
    {"DejaVu Serif", true, false, "DejaVuSerif-Bold.ttf"},
    {"DejaVu Serif", false, true, "DejaVuSerif-Italic.ttf"},
    {"DejaVu Serif", true, true, "DejaVuSerif-BoldItalic.ttf"},
    // Any other family: the default sans-serif face.
    {"", false, false, "DejaVuSans.ttf"},
    {"", true, false, "DejaVuSans-Bold.ttf"},
    {"", false, true, "DejaVuSans-Oblique.ttf"},
    {"", true, true, "DejaVuSans-BoldOblique.ttf"},
};
const std::size_t kFontTableSize = std::size(kFontTable);

const FontTableRow& FontTableLookUp(const std::string& family, bool bold, bool italic) {
    const FontTableRow* fallback = nullptr;
    for (const FontTableRow& row : kFontTable) {
        if (row.bold != bold || row.italic != italic) continue;
        if (strcasecmp(row.family, family.c_str()) == 0) return row;
        if (!*row.family) fallback = &row;
    }
    return *fallback;
}

}  // namespace plat::raster

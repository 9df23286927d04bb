// fonts.cpp - logical fonts: matching a description to a face file, loading
// the face with FreeType at the asked size and angle, rendering and caching
// its glyphs, and the stock fonts.
//
// A face name is a family followed by style words ("Arial Bold", "Courier
// New Bold Italic"); the words Bold, Italic, Oblique, Regular and Normal at
// its end are styles, the rest is the family. Arial, Times New Roman and
// Courier New are asked for as their metric-compatible Liberation families,
// an empty name as Liberation Sans. FindFaceFile gives the file of the face
// nearest to family, weight and slant (fontconfig on the desktop, the fixed
// table in the WebAssembly and Windows builds); when there is none or it cannot be
// loaded, Liberation Sans and then DejaVu Sans are tried. When the face found is not
// bold or italic where the description asks for it, the outlines are
// emboldened or slanted. A negative height is the character (em) height in
// pixels, a positive one the cell height (ascent plus descent), 0 a cell of
// 16. A positive width scales the glyphs horizontally to that average
// character width. The escapement turns the glyphs (counter-clockwise,
// tenths of degrees). Underline and strike-out add the face's own bars.
//
// Characters are Windows-1252 bytes (0x80..0x9F as their Unicode
// characters, the rest as Latin-1); a face with only a symbol map takes
// them at 0xF000 + byte. A glyph is rendered the first time it is asked for.
//
// Faces are shared by every font of the same description and stay loaded
// with their glyphs; once 64 are cached, the ones no font uses are dropped
// before another is loaded. When no face can be loaded at all, one message
// on standard error names the font packages and none is tried again;
// CreateFont then returns null and text draws nothing.
//
// Depends on: fontface.h, FreeType, FindFaceFile, OpenFile (system.h). Does
// not: draw (text.cpp).
#include "fontface.h"
#include "system.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <strings.h>
#include <tuple>

namespace plat {

FontFace::~FontFace() {
    if (face) FT_Done_Face(face);
}

namespace raster {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int DefaultCellHeight = 16;
constexpr int MaxPixelSize = 1000;

// Families asked for under another name.
struct FamilyAlias {
    const char* asked;
    const char* family;
};
constexpr FamilyAlias FamilyAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"", "Liberation Sans"},
};

// Families tried when the asked one cannot be loaded.
constexpr const char* FallbackFamilies[] = {"Liberation Sans", "DejaVu Sans", nullptr};

struct StyleWord {
    const char* word;
    bool bold, italic;
};
constexpr StyleWord StyleWords[] = {
    {"Bold", true, false},     {"Italic", false, true},  {"Oblique", false, true},
    {"Regular", false, false}, {"Normal", false, false},
};

// Matching is slow next to everything else here, and its answer does not
// change while the program runs: each question is asked once.
bool MatchFamily(const std::string& family, bool bold, bool italic, FaceFile& out) {
    static std::map<std::tuple<std::string, bool, bool>, std::optional<FaceFile>> answers;
    auto key = std::make_tuple(family, bold, italic);
    auto it = answers.find(key);
    if (it == answers.end()) {
        FaceFile m;
        it = answers.emplace(key, FindFaceFile(family, bold, italic, m) ? std::optional<FaceFile>(m) : std::nullopt)
                 .first;
    }
    if (!it->second) return false;
    out = *it->second;
    return true;
}

// The stock fonts: our fixed choices.
struct StockFontChoice {
    StockFont which;
    const char* face;
    int cellHeight;
    int weight;
};
constexpr StockFontChoice StockFonts[] = {
    {StockFont::OemFixed, "DejaVu Sans Mono", 12, 400},    {StockFont::AnsiFixed, "Liberation Mono", 13, 400},
    {StockFont::AnsiVariable, "Liberation Sans", 13, 400}, {StockFont::System, "Liberation Sans", 16, 700},
    {StockFont::SystemFixed, "Liberation Mono", 16, 400},
};

FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

struct FontState {
    bool noFonts = false;  // nothing could be loaded: said once, not tried again
};
FontState& State() {
    static FontState* s = new FontState;
    return *s;
}

void ReportNoFonts() {
    if (State().noFonts) return;
    State().noFonts = true;
    std::fprintf(stderr, "brixelfall: no usable font found; %s\n", NoFacesAdvice());
}

struct Request {
    std::string family;
    bool bold = false, italic = false;
};

Request ParseFaceName(const LogFont& lf) {
    char name[sizeof lf.faceName + 1] = {};
    std::memcpy(name, lf.faceName, sizeof lf.faceName);
    std::vector<std::string> words;
    for (char* w = std::strtok(name, " \t"); w; w = std::strtok(nullptr, " \t")) words.push_back(w);
    Request r;
    while (!words.empty()) {
        const StyleWord* hit = nullptr;
        for (const StyleWord& s : StyleWords)
            if (strcasecmp(words.back().c_str(), s.word) == 0) hit = &s;
        if (!hit) break;
        r.bold = r.bold || hit->bold;
        r.italic = r.italic || hit->italic;
        words.pop_back();
    }
    for (std::size_t i = 0; i < words.size(); ++i) r.family += (i ? " " : "") + words[i];
    for (const FamilyAlias& a : FamilyAliases)
        if (strcasecmp(r.family.c_str(), a.asked) == 0) r.family = a.family;
    r.bold = r.bold || lf.weight >= 600;
    r.italic = r.italic || lf.italic != 0;
    return r;
}

// Sets the face's size and fills in its metrics.
void SizeFace(FontFace& f, const LogFont& lf) {
    FT_Face face = f.face;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double upem = face->units_per_EM ? face->units_per_EM : 1000;
    double asc = face->ascender, desc = -double(face->descender);
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        asc = os2->usWinAscent;
        desc = os2->usWinDescent;
    }
    if (asc + desc <= 0) {
        asc = upem * 0.8;
        desc = upem * 0.2;
    }
    long ppem;
    if (lf.height < 0) ppem = -long(lf.height);
    else ppem = std::lround((lf.height > 0 ? lf.height : DefaultCellHeight) * upem / (asc + desc));
    ppem = std::clamp(ppem, 1L, long(MaxPixelSize));
    FT_Set_Pixel_Sizes(face, FT_UInt(ppem), FT_UInt(ppem));
    const double scale = ppem / upem;

    double ave = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth * scale : 0;
    if (ave <= 0 && FT_Load_Char(face, 'x', FT_LOAD_DEFAULT) == 0) ave = face->glyph->metrics.horiAdvance / 64.0;
    if (ave <= 0) ave = ppem / 2.0;
    double xScale = 1;
    if (lf.width > 0) {
        long ppemX = std::clamp(std::lround(ppem * lf.width / ave), 1L, long(MaxPixelSize));
        FT_Set_Pixel_Sizes(face, FT_UInt(ppemX), FT_UInt(ppem));
        xScale = double(ppemX) / double(ppem);
    }

    f.ascent = int(std::ceil(asc * scale - 1e-6));
    f.descent = int(std::lround(desc * scale));
    f.height = f.ascent + f.descent;
    f.internalLeading = std::max(0, f.height - int(ppem));
    double gap = double(face->height) - (double(face->ascender) - double(face->descender));
    double extra = gap - ((asc + desc) - (double(face->ascender) - double(face->descender)));
    f.externalLeading = std::max(0, int(std::lround(extra * scale)));
    f.aveCharWidth = std::max(1, int(std::lround(ave * xScale)));
    f.maxCharWidth = std::max(f.aveCharWidth, int(std::lround(face->max_advance_width * scale * xScale)));
    if (f.synthBold) {
        f.boldStrength = std::max(32L, ppem * 64 / 24);
        f.maxCharWidth += int((f.boldStrength + 63) / 64);
    }

    // Bars: the font's own underline and strike-out lines, at least a pixel.
    f.barHeight = std::max(1, int(std::lround(face->underline_thickness * scale)));
    f.underlineTop = f.ascent + std::max(1, int(std::lround(-face->underline_position * scale)) - f.barHeight / 2);
    double strike =
        os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem * 0.26;
    f.strikeTop = f.ascent - int(std::lround(strike * scale)) - f.barHeight / 2;
    f.underline = lf.underline != 0;
    f.strikeOut = lf.strikeOut != 0;

    f.angle = lf.escapement * Pi / 1800.0;
    f.turned = lf.escapement % 3600 != 0;
    if (f.turned || f.synthItalic) {
        double c = std::cos(f.angle), s = std::sin(f.angle);
        double sh = f.synthItalic ? 0.2 : 0.0;  // slant for a synthesised italic
        // Rotation times shear, in FreeType's y-up coordinates.
        FT_Matrix m;
        m.xx = FT_Fixed(std::lround(c * 65536));
        m.xy = FT_Fixed(std::lround((c * sh - s) * 65536));
        m.yx = FT_Fixed(std::lround(s * 65536));
        m.yy = FT_Fixed(std::lround((s * sh + c) * 65536));
        FT_Set_Transform(face, &m, nullptr);
    }
}

// A face's file read through OpenFile, so that its name is UTF-8 on every
// system (FreeType's own file access takes the system's code page on
// Windows). The stream is the face's: FreeType closes it with the face, and
// also when the face cannot be opened.
unsigned long ReadFaceFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    std::FILE* f = static_cast<std::FILE*>(stream->descriptor.pointer);
    if (offset > stream->size || std::fseek(f, long(offset), SEEK_SET) != 0) return count == 0 ? 1 : 0;
    return count == 0 ? 0 : std::fread(buffer, 1, count, f);
}

void CloseFaceFile(FT_Stream stream) {
    std::fclose(static_cast<std::FILE*>(stream->descriptor.pointer));
    delete stream;
}

FT_Error OpenFaceFile(FT_Library lib, const FaceFile& m, FT_Face* face) {
    std::FILE* f = OpenFile(m.file, "rb");
    if (!f) return FT_Err_Cannot_Open_Resource;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size <= 0) {
        std::fclose(f);
        return FT_Err_Cannot_Open_Resource;
    }
    auto* stream = new FT_StreamRec{};
    stream->descriptor.pointer = f;
    stream->size = static_cast<unsigned long>(size);
    stream->read = ReadFaceFile;
    stream->close = CloseFaceFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    return FT_Open_Face(lib, &args, m.index, face);
}

using FaceKey = std::tuple<std::string, int, int, int, int, bool, bool, bool, bool>;

std::map<FaceKey, std::shared_ptr<FontFace>>& FaceCache() {
    static std::map<FaceKey, std::shared_ptr<FontFace>> cache;
    return cache;
}

std::shared_ptr<FontFace> LoadFace(const FaceFile& m, const Request& r, const LogFont& lf) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    bool synthBold = r.bold && !m.bold, synthItalic = r.italic && !m.italic;
    FaceKey key{m.file,    m.index,     lf.height,         lf.width,         lf.escapement % 3600,
                synthBold, synthItalic, lf.underline != 0, lf.strikeOut != 0};
    auto& cache = FaceCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto f = std::make_shared<FontFace>();
    if (OpenFaceFile(lib, m, &f->face) != 0) {
        f->face = nullptr;
        return nullptr;
    }
    if (!FT_IS_SCALABLE(f->face)) return nullptr;
    if (FT_Select_Charmap(f->face, FT_ENCODING_UNICODE) != 0) {
        if (FT_Select_Charmap(f->face, FT_ENCODING_MS_SYMBOL) != 0) return nullptr;
        f->symbolMap = true;
    }
    f->file = m.file;
    f->synthBold = synthBold;
    f->synthItalic = synthItalic;
    f->weight = r.bold ? 700 : 400;
    f->italic = r.italic;
    SizeFace(*f, lf);
    if (cache.size() >= 64) {
        for (auto e = cache.begin(); e != cache.end();) e = e->second.use_count() == 1 ? cache.erase(e) : std::next(e);
    }
    cache[key] = f;
    return f;
}

std::shared_ptr<FontFace> ResolveFace(const LogFont& lf) {
    if (State().noFonts) return nullptr;
    Request r = ParseFaceName(lf);
    FaceFile m;
    if (MatchFamily(r.family, r.bold, r.italic, m))
        if (auto f = LoadFace(m, r, lf)) return f;
    for (const char* const* fam = FallbackFamilies; *fam; ++fam)
        if (MatchFamily(*fam, r.bold, r.italic, m))
            if (auto f = LoadFace(m, r, lf)) return f;
    ReportNoFonts();
    return nullptr;
}

// Windows-1252 bytes 0x80..0x9F as Unicode; the other bytes are Latin-1.
constexpr std::uint16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

Font* StockFontObject(StockFont which) {
    static Font* fonts[5] = {};
    for (std::size_t i = 0; i < std::size(StockFonts); ++i) {
        if (StockFonts[i].which != which) continue;
        if (!fonts[i]) {
            auto* f = new Font;
            f->stock = true;
            f->lf.height = StockFonts[i].cellHeight;
            f->lf.weight = StockFonts[i].weight;
            std::snprintf(f->lf.faceName, sizeof f->lf.faceName, "%s", StockFonts[i].face);
            fonts[i] = f;
            Register(ObjKind::Font, f);
        }
        return fonts[i];
    }
    return nullptr;
}

}  // namespace

FontFace* FaceOf(Font* font) {
    if (!font) return nullptr;
    if (!font->face && font->stock) font->face = ResolveFace(font->lf);
    return font->face.get();
}

Font* DefaultFont() { return StockFontObject(StockFont::System); }

void FreeFont(Font* f) { delete f; }

}  // namespace raster

const FontFace::Glyph& FontFace::Get(unsigned char c) {
    Glyph& g = glyphs[c];
    if (g.ready) return g;
    g.ready = true;
    FT_ULong code = c >= 0x80 && c < 0xA0 ? raster::Cp1252High[c - 0x80] : c;
    if (symbolMap) code = 0xF000u | c;
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    FT_Pos adv = slot->metrics.horiAdvance;
    if (synthBold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Embolden(&slot->outline, boldStrength);
        adv += boldStrength;
    }
    g.advance = int((adv + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    g.coverage.resize(std::size_t(g.width) * std::size_t(g.rows));
    for (int y = 0; y < g.rows; ++y) {
        const unsigned char* src = bm.pitch >= 0 ? bm.buffer + std::ptrdiff_t(y) * bm.pitch
                                                 : bm.buffer + std::ptrdiff_t(g.rows - 1 - y) * -bm.pitch;
        std::memcpy(g.coverage.data() + std::size_t(y) * std::size_t(g.width), src, std::size_t(g.width));
    }
    return g;
}

using namespace raster;

Font* CreateFont(const LogFont& lf) {
    std::shared_ptr<FontFace> face = ResolveFace(lf);
    if (!face) return nullptr;
    auto* f = new Font;
    f->lf = lf;
    f->lf.faceName[sizeof f->lf.faceName - 1] = 0;
    f->face = std::move(face);
    Register(ObjKind::Font, f);
    return f;
}

Font* GetStockFont(StockFont which) { return StockFontObject(which); }

bool DeleteFont(Font* font) { return Delete(ObjKind::Font, font); }

bool GetLogFont(Font* font, LogFont& out) {
    if (!IsLive(ObjKind::Font, font)) return false;
    out = font->lf;
    return true;
}

}  // namespace plat

// stroketext.cpp - the stroke font: finding and loading "Tavs1.f" (SelectFont
// with -1), its scale, and drawing one glyph with the package's pen
// operations.
//
// Depends on: qrv.h (MovePen, DrawLineTo, ShowError), strokefont.h (reading
// the file and walking a glyph), the platform's safe file reading and the
// executable's folder.
// Does not: advance the text position (WriteText in font.cpp does).
#include <string>
#include <vector>

#include "qrv.h"
#include "strokefont.h"

char StrokeGlyphs[255][40] = {};
float StrokeScaleXMul = 1, StrokeScaleXDiv = 1, StrokeScaleYMul = 1, StrokeScaleYDiv = 1;

static_assert(strokefont::GlyphCount == 255 && strokefont::GlyphBytes == 40);

namespace {

constexpr const char* StrokeFontFile = "Tavs1.f";
// Far more than 255 lines of glyphs need, even with long lines between
// them; what lies further is never read.
constexpr std::size_t StrokeFontReach = 16 * 1024 * 1024;
// The message is the package's own text, whose file name differs from the
// file read.
constexpr const char* StrokeFontMissing =
    "Cannot find file: Tavs1.fon in same directory as application";

#ifndef QRV_DATA_FROM_BIN
#define QRV_DATA_FROM_BIN "../share/qrv"
#endif
#ifndef QRV_DATA_DIR
#define QRV_DATA_DIR "/usr/local/share/qrv"
#endif

// The data folder of the install the program was built on: qrv_installed.h,
// which the install writes and qrv.h includes, defines it. Null in a program
// built without an install (in the tree). Windows executables cannot leave
// a weak reference unresolved: there, and in a page, a program finds the
// font beside itself or at bin/../share/qrv.
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
#define QRV_HAS_INSTALLED_FOLDER 1
extern "C" [[gnu::weak]] const char QrvInstalledDataFolder[];
#endif

// The font is looked for in the working directory, then beside the
// executable, then in the package's data folder: first as seen from a
// program installed in the same prefix as the package (bin/../share/qrv),
// then where the install the program was built on put it, then where the
// package was to be installed when it was built. The first regular file
// found is read.
bool ReadStrokeFontFile(std::string& file) {
    std::vector<std::string> places{StrokeFontFile};
    const std::string exe = plat::ExecutableFolder();
    if (!exe.empty()) {
        places.push_back(exe + "/" + StrokeFontFile);
        places.push_back(exe + "/" QRV_DATA_FROM_BIN "/" + StrokeFontFile);
    }
#ifdef QRV_HAS_INSTALLED_FOLDER
    if (QrvInstalledDataFolder != nullptr) places.push_back(std::string(QrvInstalledDataFolder) + "/" + StrokeFontFile);
#endif
    places.push_back(std::string(QRV_DATA_DIR "/") + StrokeFontFile);
    for (const std::string& place : places)
        if (plat::ReadFileStart(place.c_str(), StrokeFontReach, file, false)) return true;
    return false;
}

// Glyph points become pen moves and lines in world coordinates.
struct PenSink : strokefont::StrokeSink {
    void Point(bool draw, float x, float y) override {
        if (draw)
            DrawLineTo(x, y);
        else
            MovePen(x, y);
    }
};

}  // namespace

void LoadStrokeFont() {
    // Only a regular file is read (a folder, a pipe or a device is missing as
    // far as the font goes, and the search goes on), and no further than its
    // first 16 megabytes.
    std::string file;
    if (!ReadStrokeFontFile(file)) ShowError(StrokeFontMissing, 0);
    // Lines can be of any length: of each line only the bytes the reader can
    // use are kept (38 letters and a carriage return), and reading stops
    // after the 255th line, so the buffer never outgrows 255 x 40 bytes.
    std::vector<unsigned char> bytes;
    std::size_t lines = 0, column = 0;
    for (std::size_t i = 0; i < file.size() && lines < 255; ++i) {
        const unsigned char c = static_cast<unsigned char>(file[i]);
        if (c == '\n') {
            bytes.push_back('\n');
            ++lines;
            column = 0;
        } else if (column++ < std::size_t(strokefont::MaxLetters) + 1) {
            bytes.push_back(c);
        }
    }
    strokefont::ParseStrokeFont(bytes.data(), bytes.size(), StrokeGlyphs);
    FontNumber = -1;
    StrokeCellWidth = 8;
    StrokeCellHeight = 16;
    SetStrokeScale(1, 1, 1, 1);
}

void SetStrokeScale(int xMul, int xDiv, int yMul, int yDiv) {
    StrokeScaleXMul = float(xMul);
    StrokeScaleXDiv = float(xDiv);
    StrokeScaleYMul = float(yMul);
    StrokeScaleYDiv = float(yDiv);
}

void DrawStrokeChar(float x, float y, float sx, float sy, int code) {
    const unsigned index = static_cast<unsigned char>(code);
    if (index == 0) return;  // code 0 has no glyph
    PenSink sink;
    strokefont::WalkGlyph(StrokeGlyphs[index - 1], x, y, sx, sy, sink);
}

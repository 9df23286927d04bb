// common_dialogs.cpp - the colour, font, open and save dialogs as the
// system's common dialogs (ChooseColorW, ChooseFontW, GetOpenFileNameW,
// GetSaveFileNameW), each modal over its owner.
//
// Colours are COLORREFs as the layer's are (red in the lowest byte). Font
// heights are the layer's pixels at 96 dots per inch, the dialog's the
// screen's at its density. Paths are UTF-16 to the dialogs and UTF-8 to the
// layer, Windows' own form (drive, backslashes); the dialog adds the
// default extension itself, so that the name it checks for overwriting is
// the one saved. A chosen path longer than the program's buffer is a
// cancel, never cut. Depends on the Windows API (comdlg32) and the UTF-16
// conversion. Does not: log the answers (the core does).
#include "win32_backend.h"

#include "system/windows_text.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat::win32 {

Answer ColourDialogOf(HWND owner, Colour& colour, Colour custom[16]) {
    COLORREF customs[16];
    for (int i = 0; i < 16; ++i) customs[i] = COLORREF(custom[i] & 0xFFFFFF);
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = COLORREF(colour & 0xFFFFFF);
    cc.lpCustColors = customs;
    cc.Flags = CC_RGBINIT | CC_ANYCOLOR;
    if (!ChooseColorW(&cc)) return Answer::Cancel;
    colour = Colour(cc.rgbResult & 0xFFFFFF);
    for (int i = 0; i < 16; ++i) custom[i] = Colour(customs[i] & 0xFFFFFF);
    return Answer::Ok;
}

Answer FontDialogOf(HWND owner, LogFont& font) {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    if (dpi <= 0) dpi = 96;
    LOGFONTW lf{};
    lf.lfHeight = MulDiv(font.height, dpi, 96);
    lf.lfWidth = font.width;
    lf.lfEscapement = font.escapement;
    lf.lfOrientation = font.orientation;
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfStrikeOut = font.strikeOut;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wstring face = core::Wide(std::string(font.faceName, strnlen(font.faceName, sizeof font.faceName)));
    face.copy(lf.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_NOVERTFONTS | (face.empty() ? 0 : CF_INITTOLOGFONTSTRUCT);
    if (!ChooseFontW(&cf)) return Answer::Cancel;
    LogFont f;
    f.height = MulDiv(lf.lfHeight, 96, dpi);
    f.weight = lf.lfWeight;
    f.italic = lf.lfItalic ? 1 : 0;
    f.underline = lf.lfUnderline ? 1 : 0;
    f.strikeOut = lf.lfStrikeOut ? 1 : 0;
    std::string name = core::Utf8(std::wstring_view(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE)));
    // Cut at a character's start, within the layer's 31 bytes.
    std::size_t n = std::min(name.size(), sizeof f.faceName - 1);
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    name.copy(f.faceName, n);
    f.faceName[n] = 0;
    font = f;
    return Answer::Ok;
}

Answer FileDialogOf(HWND owner, bool save, plat::FileDialog& d) {
    // The filter: "description\0pattern\0\0", all files when none is given.
    std::wstring filter;
    if (d.filterPattern && *d.filterPattern) {
        filter = core::Wide(d.filterDescription && *d.filterDescription ? d.filterDescription : d.filterPattern);
        filter.push_back(0);
        filter += core::Wide(d.filterPattern);
        filter.push_back(0);
    }
    filter += L"All Files (*.*)";
    filter.push_back(0);
    filter += L"*.*";
    filter.push_back(0);
    filter.push_back(0);
    std::vector<wchar_t> name(32768, 0);
    if (d.file) {
        std::wstring start = core::Wide(std::string(d.file, strnlen(d.file, d.fileCapacity)));
        start.copy(name.data(), std::min(start.size(), name.size() - 1));
    }
    // A start name without a folder is in the working folder, not in the
    // one the dialog last showed.
    std::vector<wchar_t> here(MAX_PATH * 4, 0);
    bool inFolder = std::find_if(name.begin(), name.end(), [](wchar_t c) {
                        return c == L'\\' || c == L'/' || c == L':';
                    }) != name.end();
    if (!GetCurrentDirectoryW(DWORD(here.size()), here.data())) here[0] = 0;
    std::wstring ext = core::Wide(d.defaultExtension ? d.defaultExtension : "");
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = DWORD(name.size());
    ofn.lpstrInitialDir = inFolder || !here[0] ? nullptr : here.data();
    ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    // The layer's flags have Windows' numbers.
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                (d.flags & (FileOverwritePrompt | FileHideReadOnly | FileCreatePrompt));
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return Answer::Cancel;
    std::string chosen = core::Utf8(std::wstring_view(name.data(), wcsnlen(name.data(), name.size())));
    if (!d.file || chosen.size() + 1 > d.fileCapacity) return Answer::Cancel;
    std::memcpy(d.file, chosen.c_str(), chosen.size() + 1);
    return Answer::Ok;
}

}  // namespace plat::win32

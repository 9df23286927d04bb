// boxes.cpp - the modal message box and the common dialogs (colour, font,
// open, save): the log lines around the desktop's, which runs modally.
//
// Depends on: the desktop's boxes and dialogs (desktop.h), the log. Does
// not: show anything itself. The default extension of the file dialogs is
// added here, after any desktop's dialog, so that every desktop agrees on it.
#include "core.h"

#include <cstdio>
#include <cstring>

namespace plat {
namespace {

struct BoxState {
    int modalDepth = 0;  // ModalScopes alive
};
BoxState& State() {
    static BoxState* s = new BoxState;
    return *s;
}

const char* IconName(BoxIcon i) {
    switch (i) {
    case BoxIcon::Error: return "error";
    case BoxIcon::Warning: return "warning";
    case BoxIcon::Information: return "info";
    default: return "none";
    }
}

// Adds the default extension to the chosen name, when it has none and fits.
void AddDefaultExtension(FileDialog& d) {
    if (!d.file) return;
    std::string named = WithDefaultExtension(d.file, d.defaultExtension);
    if (named.size() + 1 <= d.fileCapacity) std::memcpy(d.file, named.c_str(), named.size() + 1);
}

bool FileDialogOf(FileDialog& d, bool save) {
    Answer a;
    {
        core::ModalScope modal;
        a = TheDesktop().FileDialog(d.owner, save, d);
    }
    if (a == Answer::Ok && (!d.file || !*d.file)) a = Answer::Cancel;
    if (a == Answer::Ok) {
        AddDefaultExtension(d);
        Log("dialog %s ok %s", save ? "save" : "open", QuoteForLog(d.file).c_str());
        return true;
    }
    Log("dialog %s cancel", save ? "save" : "open");
    return false;
}

}  // namespace

std::string WithDefaultExtension(std::string path, const char* ext) {
    if (!ext || !*ext) return path;
    std::size_t slash = path.find_last_of('/');
    std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    if (base == path.size() || path.find('.', base) != std::string::npos) return path;
    return path + "." + ext;
}

core::ModalScope::ModalScope() { ++State().modalDepth; }
core::ModalScope::~ModalScope() { --State().modalDepth; }
int ModalDepth() { return State().modalDepth; }

int MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) {
    Log("msgbox %s %s icon=%s", QuoteForLog(caption ? caption : "").c_str(),
        QuoteForLog(text ? text : "").c_str(), IconName(icon));
    core::ModalScope modal;
    TheDesktop().MessageBox(owner, text ? text : "", caption ? caption : "", icon);
    return IdOk;
}

bool ChooseColourDialog(Window* owner, Colour& colour, Colour customColours[16]) {
    Colour scratch[16] = {};
    Colour* custom = customColours ? customColours : scratch;
    Colour c = colour & 0xFFFFFF;
    Answer a;
    {
        core::ModalScope modal;
        a = TheDesktop().ColourDialog(owner, c, custom);
    }
    if (a == Answer::Ok) {
        colour = c & 0xFFFFFF;
        Log("dialog colour ok 0x%06X", unsigned(colour));
        return true;
    }
    Log("dialog colour cancel");
    return false;
}

bool ChooseFontDialog(Window* owner, LogFont& font) {
    LogFont f = font;
    Answer a;
    {
        core::ModalScope modal;
        a = TheDesktop().FontDialog(owner, f);
    }
    if (a == Answer::Ok) {
        f.faceName[sizeof f.faceName - 1] = 0;
        font = f;
        int points = MulDiv(font.height < 0 ? -font.height : font.height, 72, 96);
        Log("dialog font ok %s %d%s%s", QuoteForLog(font.faceName).c_str(), points,
            font.weight >= 600 ? " bold" : "", font.italic ? " italic" : "");
        return true;
    }
    Log("dialog font cancel");
    return false;
}

bool GetOpenFileName(FileDialog& d) { return FileDialogOf(d, false); }
bool GetSaveFileName(FileDialog& d) { return FileDialogOf(d, true); }

}  // namespace plat

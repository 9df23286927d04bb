// desktop.cpp - the headless backend's desktop: no frames and no menu to
// track (a script chooses menu items with `menu N`, which posts the
// command); every box and dialog takes the script's next answer, and with
// none it is cancelled (a box is closed).
//
// Depends on: the script's answers (headless.h). Does not: draw anything.
#include "headless.h"

#include <algorithm>

namespace plat::headless {

void HeadlessDesktop::MessageBox(Window*, const char*, const char*, BoxIcon) { next_(); }

Answer HeadlessDesktop::ColourDialog(Window*, Colour& colour, Colour*) {
    auto a = next_();
    if (!a) return Answer::Cancel;
    if (a->kind == ScriptAnswer::Ok) return Answer::Ok;
    if (a->kind != ScriptAnswer::Colour) return Answer::Cancel;
    colour = a->colour & 0xFFFFFF;
    return Answer::Ok;
}

Answer HeadlessDesktop::FontDialog(Window*, LogFont& font) {
    auto a = next_();
    if (!a) return Answer::Cancel;
    if (a->kind == ScriptAnswer::Ok) return Answer::Ok;
    if (a->kind != ScriptAnswer::Font) return Answer::Cancel;
    LogFont f;
    std::size_t n = std::min(a->text.size(), sizeof f.faceName - 1);
    a->text.copy(f.faceName, n);
    f.faceName[n] = 0;
    f.height = -MulDiv(a->points, 96, 72);
    f.weight = a->bold ? 700 : 400;
    f.italic = a->italic ? 1 : 0;
    font = f;
    return Answer::Ok;
}

Answer HeadlessDesktop::FileDialog(Window*, bool, plat::FileDialog& d) {
    auto a = next_();
    if (!a) return Answer::Cancel;
    if (a->kind == ScriptAnswer::Ok) return Answer::Ok;  // the start name
    if (a->kind != ScriptAnswer::File || !d.file || a->text.size() + 1 > d.fileCapacity) return Answer::Cancel;
    a->text.copy(d.file, a->text.size());
    d.file[a->text.size()] = 0;
    return Answer::Ok;
}

}  // namespace plat::headless

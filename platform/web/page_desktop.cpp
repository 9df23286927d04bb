// page_desktop.cpp - the page's desktop on a touch screen: the menu's sheet
// and the message box through sheet.js, run in the core's modal loop
// (page_desktop.h).
//
// Depends on: sheet.js (plat_web_sheet_*), the core's menu lines, queue and
// modal loop. Does not: route the canvas's events (the drawn desktop's
// frames do).
#include "page_desktop.h"

#include <algorithm>
#include <string>

extern "C" {
void plat_web_sheet_menu(const char* lines);
void plat_web_sheet_box(const char* text, const char* caption, int icon);
void plat_web_sheet_close();
}

namespace plat::web {
namespace {

// The menu's lines for sheet.js: fields split by 0x1F, lines by 0x1E
// (depth, command, kind: 'i'tem, 'p'opup or 's'eparator, text). Those two
// bytes are dropped from the texts.
std::string Encode(const std::vector<MenuLine>& lines) {
    std::string out;
    for (const MenuLine& l : lines) {
        std::string text = l.text;
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\x1e' || c == '\x1f'; }),
                   text.end());
        out += std::to_string(l.depth) + '\x1f' + std::to_string(l.command) + '\x1f' +
               (l.separator ? 's' : l.popup ? 'p' : 'i') + '\x1f' + text + '\x1e';
    }
    return out;
}

}  // namespace

bool PageDesktop::Input(const ui::Event& e) {
    // While the page's box is open, Enter, Space and Escape close it as they
    // close the drawn box; the other keys go nowhere but their releases,
    // which the program's key table must see.
    if (Open() && !e.panel && e.kind == ui::Event::KeyDown) {
        if (e.vk == vk::Return || e.vk == vk::Space || e.vk == vk::Escape) Answered(0);
        return false;
    }
    return drawn_.Input(e);
}

void PageDesktop::AskMenu(Window* w) {
    if (!w || Open() || ModalDepth() > 0 || !ViewOf(w).hasMenu) return;
    QueueInput({w, MsgMenuBar, 0, 0, 0});
}

void PageDesktop::Answered(int value) {
    if (waiting_.empty()) return;
    *waiting_.back() = std::max(0, value);
    // Wakes the modal loop, which may be waiting for a message.
    PostMessage(nullptr, MsgNull, 0, 0);
}

int PageDesktop::Wait() {
    int answer = -1;
    waiting_.push_back(&answer);
    ModalLoop([&answer] { return answer >= 0; });
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &answer));
    plat_web_sheet_close();
    return answer;
}

int PageDesktop::TrackMenu(Window* w, std::uintptr_t) {
    core::MenuTaken();
    const std::vector<MenuLine> lines = MenuLines(w);
    if (lines.empty()) return 0;
    plat_web_sheet_menu(Encode(lines).c_str());
    const int chosen = Wait();
    // Only a command of this menu: the answer comes from the page.
    for (const MenuLine& l : lines)
        if (chosen && l.command == chosen) return chosen;
    return 0;
}

void PageDesktop::MessageBox(Window*, const char* text, const char* caption, BoxIcon icon) {
    plat_web_sheet_box(text ? text : "", caption ? caption : "", int(icon));
    Wait();
}

}  // namespace plat::web

// native_menu.cpp - a window's menu (the core's Menu tree of its menu
// resource) as a Win32 menu bar: its titles and items with their '&'
// mnemonics, separators and popups in popups. A popup inside a popup
// whose items are all commands is a choice of one, shown with radio check
// marks: the first item starts checked, a chosen item takes the mark, and
// the marks are set again each time the popup opens.
//
// Depends on the Windows API, objects.h's Menu and the UTF-16 conversion.
// Does not: track the menu (Windows does) or act on its commands.
#include "win32_backend.h"

#include "system/windows_text.h"

#include <cwctype>

namespace plat::win32 {
namespace {

// The mnemonic of a menu text: the letter after a single '&', lower case.
wchar_t MnemonicOf(const std::wstring& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'&') {
            if (text[i + 1] != L'&') return wchar_t(std::towlower(text[i + 1]));
            ++i;
        }
    return 0;
}

}  // namespace

NativeMenu::~NativeMenu() {
    if (bar_) DestroyMenu(bar_);  // its popups with it
}

HMENU NativeMenu::Popup(const Menu& menu, int depth) {
    HMENU popup = CreatePopupMenu();
    if (!popup) return nullptr;
    bool choice = depth >= 2 && menu.items.size() >= 2;
    for (const MenuItem& item : menu.items) choice = choice && !item.separator && !item.popup;
    Choice c;
    c.popup = popup;
    for (const MenuItem& item : menu.items) {
        std::wstring text = core::Wide(item.text);
        if (item.separator) {
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        } else if (item.popup) {
            if (depth >= 16) continue;
            HMENU inner = Popup(*item.popup, depth + 1);
            if (inner) AppendMenuW(popup, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(inner), text.c_str());
        } else {
            MENUITEMINFOW mi{};
            mi.cbSize = sizeof mi;
            mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
            mi.fType = MFT_STRING | (choice ? MFT_RADIOCHECK : 0);
            mi.wID = UINT(item.id);
            mi.dwTypeData = text.data();
            InsertMenuItemW(popup, UINT(GetMenuItemCount(popup)), TRUE, &mi);
            if (choice) c.ids.push_back(item.id);
        }
    }
    if (choice) {
        choices_.push_back(c);
        Refresh(popup);
    }
    return popup;
}

void NativeMenu::Build(const Menu* menu) {
    if (bar_) DestroyMenu(bar_);
    bar_ = nullptr;
    choices_.clear();
    mnemonics_.clear();
    if (!menu || menu->items.empty()) return;
    bar_ = CreateMenu();
    if (!bar_) return;
    for (const MenuItem& item : menu->items) {
        if (item.separator) continue;
        std::wstring text = core::Wide(item.text);
        if (item.popup) {
            HMENU popup = Popup(*item.popup, 1);
            if (!popup) continue;
            AppendMenuW(bar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text.c_str());
        } else {
            AppendMenuW(bar_, MF_STRING, UINT_PTR(item.id), text.c_str());
        }
        mnemonics_.push_back(MnemonicOf(text));
    }
}

void NativeMenu::Chosen(int id) {
    for (Choice& c : choices_)
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            if (c.ids[i] == id) {
                c.checked = int(i);
                Refresh(c.popup);
            }
}

void NativeMenu::Refresh(HMENU popup) {
    for (const Choice& c : choices_)
        if (c.popup == popup && !c.ids.empty())
            for (std::size_t i = 0; i < c.ids.size(); ++i)
                CheckMenuItem(popup, UINT(c.ids[i]), MF_BYCOMMAND | (int(i) == c.checked ? MF_CHECKED : MF_UNCHECKED));
}

int NativeMenu::TitleByMnemonic(wchar_t ch) const {
    wchar_t lower = wchar_t(std::towlower(ch));
    for (std::size_t i = 0; i < mnemonics_.size(); ++i)
        if (lower && mnemonics_[i] == lower) return int(i);
    return -1;
}

}  // namespace plat::win32

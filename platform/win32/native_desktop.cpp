// native_desktop.cpp - the Windows backend's desktop: keys and the mouse
// queued for the program, the native menu's chosen items as menu-bar
// messages, and the message box as MessageBoxW (win32_backend.h). While
// a box or dialog of Windows' own is open the backend knows it, so that the
// program's other windows go on (boxed_steps.cpp).
//
// Keys follow the drawn frame's rules, so that the program sees the same
// keys on every desktop: Alt's key-down is held back while Alt may open
// the menu and goes to the program before the next key that is not a
// title's mnemonic; F10 and Alt with a mnemonic, which open the menu, never
// reach it. The mouse is handed over in client pixels (the surface's
// position less its place in the client area, divided by the scale): the
// menu bar is no part of the client area here.
// Depends on the core's queue, objects.h's Window (its menu), the native
// menu and the Windows API. Does not: open the menu (Windows does) or run a
// dialog (common_dialogs.cpp).
#include "win32_backend.h"

#include "system/windows_text.h"

#include <cctype>

namespace plat::win32 {
namespace {

int Own(int device, int scale) { return device >= 0 ? device / scale : -((-device + scale - 1) / scale); }

std::uintptr_t ButtonFlags(unsigned held) {
    std::uintptr_t f = 0;
    if (held & 1) f |= ButtonLeftFlag;
    if (held & 2) f |= ButtonMiddleFlag;
    if (held & 4) f |= ButtonRightFlag;
    return f;
}

}  // namespace

void NativeDesktop::WindowCreated(Window* w) {
    if (!w->menu) return;
    auto menu = std::make_unique<NativeMenu>();
    menu->Build(w->menu);
    menus_[w] = std::move(menu);
}

void NativeDesktop::WindowDestroyed(Window* w) { menus_.erase(w); }

NativeMenu* NativeDesktop::MenuOf(const Window* w) {
    auto it = menus_.find(w);
    return it == menus_.end() ? nullptr : it->second.get();
}

bool NativeDesktop::Input(const ui::Event& e) {
    if (!e.window) return false;
    switch (e.kind) {
    case ui::Event::KeyDown:
    case ui::Event::KeyUp: return Key(e);
    case ui::Event::Motion:
    case ui::Event::ButtonDown:
    case ui::Event::ButtonUp: Mouse(e); return false;
    case ui::Event::FocusLost:
    case ui::Event::FocusGained:
        // Alt pressed before the window lost or got the keyboard was not
        // pressed alone in it.
        keys_.NotAlone();
        return false;
    default: return false;
    }
}

bool NativeDesktop::Key(const ui::Event& e) {
    // F10, Alt with a title's mnemonic and Alt alone are Windows' keys of
    // the menu: its own menu loop takes them, and the program never sees them.
    Window* w = e.window;
    NativeMenu* menu = MenuOf(w);
    const bool hasMenu = menu && menu->Bar() && GetMenuItemCount(menu->Bar()) > 0;
    keys_.Key(w, e, hasMenu, [menu](int ch) { return menu->TitleByMnemonic(wchar_t(ch)); });
    return false;
}

void NativeDesktop::Mouse(const ui::Event& e) {
    Window* w = e.window;
    int x = Own(e.x, scale_), y = Own(e.y, scale_);
    keys_.NotAlone();
    if (e.kind == ui::Event::Motion) {
        QueueInput({w, MsgMouseMove, ButtonFlags(e.held), PackPoint(x, y), e.time});
        return;
    }
    static constexpr std::uint32_t DownMessage[3] = {MsgLButtonDown, MsgMButtonDown, MsgRButtonDown};
    static constexpr std::uint32_t UpMessage[3] = {MsgLButtonUp, MsgMButtonUp, MsgRButtonUp};
    if (e.button < 0 || e.button > 2) return;
    bool down = e.kind == ui::Event::ButtonDown;
    QueueInput({w, down ? DownMessage[e.button] : UpMessage[e.button], ButtonFlags(e.held), PackPoint(x, y), e.time});
}

void NativeDesktop::ItemChosen(Window* w, int id) {
    if (NativeMenu* menu = MenuOf(w)) menu->Chosen(id);
    QueueInput({w, MsgMenuBar, ChosenItem | std::uintptr_t(id & 0xFFFF), 0, 0});
}

int NativeDesktop::TrackMenu(Window* w, std::uintptr_t how) {
    if (how & ChosenItem) return int(how & 0xFFFF);
    // A program asks for the menu itself: Windows' menu opens, as by the
    // keyboard or on the title asked for, and its choice comes back as the
    // chosen item's menu-bar message.
    HWND hwnd = Owner(w);
    NativeMenu* menu = MenuOf(w);
    if (!hwnd || !menu || !menu->Bar()) return 0;
    Present();
    if (how == 0) {
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    }
    HMENU popup = GetSubMenu(menu->Bar(), int(how - 1));
    RECT title;
    if (!popup || !GetMenuItemRect(hwnd, menu->Bar(), UINT(how - 1), &title)) return 0;
    menu->Refresh(popup);
    int id = int(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, title.left,
                                title.bottom, 0, hwnd, nullptr));
    if (id) menu->Chosen(id);
    return id;
}

NativeDesktop::Boxed::Boxed(NativeDesktop& d) : desktop(d) {
    desktop.Present();
    if (desktop.hooks_.boxed) desktop.hooks_.boxed(desktop.hooks_.backend, true);
}

NativeDesktop::Boxed::~Boxed() {
    if (desktop.hooks_.boxed) desktop.hooks_.boxed(desktop.hooks_.backend, false);
}

void NativeDesktop::MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) {
    UINT type = MB_OK;
    switch (icon) {
    case BoxIcon::Error: type |= MB_ICONERROR; break;
    case BoxIcon::Warning: type |= MB_ICONWARNING; break;
    case BoxIcon::Information: type |= MB_ICONINFORMATION; break;
    default: break;
    }
    Boxed boxed(*this);
    MessageBoxW(Owner(owner), core::Wide(text).c_str(), core::Wide(caption).c_str(), type);
}

Answer NativeDesktop::ColourDialog(Window* owner, Colour& colour, Colour custom[16]) {
    Boxed boxed(*this);
    return ColourDialogOf(Owner(owner), colour, custom);
}

Answer NativeDesktop::FontDialog(Window* owner, LogFont& font) {
    Boxed boxed(*this);
    return FontDialogOf(Owner(owner), font);
}

Answer NativeDesktop::FileDialog(Window* owner, bool save, plat::FileDialog& d) {
    Boxed boxed(*this);
    return FileDialogOf(Owner(owner), save, d);
}

}  // namespace plat::win32

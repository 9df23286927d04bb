// window_proc.cpp - the Windows backend's window procedure: what Windows
// tells of a window becomes the layer's neutral events, handed to the
// core's Deliver (keys, mouse, focus, minimise, restore, close), or is the
// backend's own business (painting, sizes, densities, cursors, fullscreen,
// the steps of the core's queue while a box of Windows' own is open).
//
// Keys: every key message goes to the core as a key event (its code from
// keyboard.cpp); the system keys (Alt, F10 and what is pressed with Alt)
// go on to Windows' default procedure too, which opens the menu bar, the
// window menu or closes the window (Alt+F4) as a Windows user expects. A
// character typed with Alt reaches it only when it is a title's mnemonic
// or the space of the window menu, so that no other one beeps. Mouse
// positions are the client area's less where the surface sits in it; a
// press holds the mouse until every button is up. The menu's own loop
// runs inside the default procedure: the program's code does not run
// meanwhile, and the item chosen comes as WM_COMMAND.
// Depends on the Windows API, the core's Deliver (event.h) and the native
// desktop. Does not: draw (present.cpp) or lay windows out (backend.cpp).
#include "win32_backend.h"

#include "screen/scaling.h"

#include <windowsx.h>

#include <cctype>

namespace plat::win32 {
namespace {

unsigned ModsNow() {
    unsigned m = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000) m |= ui::ModShift;
    if (GetKeyState(VK_CONTROL) & 0x8000) m |= ui::ModCtrl;
    if (GetKeyState(VK_MENU) & 0x8000) m |= ui::ModAlt;
    if (GetKeyState(VK_NUMLOCK) & 1) m |= ui::ModNumLock;
    return m;
}

unsigned HeldOf(WPARAM flags) {
    unsigned held = 0;
    if (flags & MK_LBUTTON) held |= 1;
    if (flags & MK_MBUTTON) held |= 2;
    if (flags & MK_RBUTTON) held |= 4;
    return held;
}

}  // namespace

ui::Event Win32Backend::KeyEvent(Win& win, UINT msg, WPARAM wparam, LPARAM lparam) {
    bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    ui::Event e = EventOf(down ? ui::Event::KeyDown : ui::Event::KeyUp, win.w);
    e.vk = VirtualKeyOf(wparam, lparam);
    e.scan = int((lparam >> 16) & 0xFF);
    e.repeat = down && (lparam & (1 << 30)) != 0;
    e.mods = ModsNow();
    UINT ch = MapVirtualKeyW(UINT(wparam), MAPVK_VK_TO_CHAR) & 0x7FFFFFFF;
    e.ch = ch > 0 && ch < 128 ? std::tolower(int(ch)) : 0;
    return e;
}

bool Win32Backend::FullscreenKey(Win& win, WPARAM vk, LPARAM lparam, bool alt) {
    // F11 and Alt+Enter are the window's own: fullscreen and back.
    bool shift = GetKeyState(VK_SHIFT) & 0x8000, ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    bool windowsKey = (GetKeyState(VK_LWIN) & 0x8000) || (GetKeyState(VK_RWIN) & 0x8000);
    bool f11 = vk == VK_F11 && !alt && !shift && !ctrl && !windowsKey;
    bool altEnter = vk == VK_RETURN && alt && !shift && !ctrl && !windowsKey;
    if (!f11 && !altEnter) return false;
    if (!(lparam & (1 << 30))) ToggleFullscreen(win);
    // The Alt held for Enter was not pressed alone: its release opens no
    // menu, whatever becomes of Enter's release meanwhile.
    core::Deliver(EventOf(ui::Event::FocusGained, win.w));
    return true;
}

void Win32Backend::MouseEvent(Win& win, UINT msg, WPARAM wparam, LPARAM lparam) {
    ui::Event e;
    int button = 0;
    switch (msg) {
    case WM_MOUSEMOVE: e = EventOf(ui::Event::Motion, win.w); break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: e = EventOf(ui::Event::ButtonDown, win.w); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: e = EventOf(ui::Event::ButtonDown, win.w), button = 1; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: e = EventOf(ui::Event::ButtonDown, win.w), button = 2; break;
    case WM_LBUTTONUP: e = EventOf(ui::Event::ButtonUp, win.w); break;
    case WM_MBUTTONUP: e = EventOf(ui::Event::ButtonUp, win.w), button = 1; break;
    case WM_RBUTTONUP: e = EventOf(ui::Event::ButtonUp, win.w), button = 2; break;
    default: return;
    }
    e.button = button;
    e.held = HeldOf(wparam);
    e.mods = ModsNow();
    e.x = GET_X_LPARAM(lparam) - win.ox;
    e.y = GET_Y_LPARAM(lparam) - win.oy;
    // Only a press on the surface counts; a drag that began there goes on
    // outside it (the mouse is captured until every button is up).
    const WindowView v = ViewOf(win.w);
    bool outside = e.x < 0 || e.y < 0 || e.x >= v.size.cx * scale_ || e.y >= v.size.cy * scale_;
    unsigned bit = 1u << button;
    if (e.kind == ui::Event::ButtonDown) {
        if (outside) return;
        if (!win.pressed) SetCapture(win.hwnd);
        win.pressed |= bit;
    } else if (e.kind == ui::Event::ButtonUp) {
        bool ours = win.pressed & bit;
        win.pressed &= ~bit;
        if (!win.pressed && GetCapture() == win.hwnd) ReleaseCapture();
        if (outside && !ours) return;
    } else {
        win.pressed &= e.held;
        if (outside && !win.pressed) return;
    }
    core::Deliver(e);
}

LRESULT Win32Backend::Message(Win& win, UINT msg, WPARAM wparam, LPARAM lparam) {
    HWND hwnd = win.hwnd;
    switch (msg) {
    case WM_PAINT: PaintWindow(win); return 0;
    case BoxStepMessage: StepBoxed(); return 0;
    case WM_ERASEBKGND: return 1;  // every pixel is painted
    case WM_SIZE:
        if (wparam == SIZE_MINIMIZED) {
            win.minimized = true;
            core::Deliver(EventOf(ui::Event::Minimized, win.w));
            return 0;
        }
        if (win.minimized) {
            win.minimized = false;
            core::Deliver(EventOf(ui::Event::Restored, win.w));
        }
        if (wparam == SIZE_MAXIMIZED) win.userSized = true;
        Layout(win);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_EXITSIZEMOVE: {
        // A size the user gave by dragging is the window's from now on.
        RECT r;
        GetWindowRect(hwnd, &r);
        SIZE want = FittingSize(win);
        if (r.right - r.left != want.cx || r.bottom - r.top != want.cy) win.userSized = true;
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // Smaller than the surface at scale 1 it cannot be made.
        const WindowView v = ViewOf(win.w);
        NativeMenu* menu = desktop_.MenuOf(win.w);
        SIZE least = OuterSize({std::max(v.size.cx, 1), std::max(v.size.cy, 1)}, DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)),
                               menu && menu->Bar(), DpiOf(hwnd));
        auto* mm = reinterpret_cast<MINMAXINFO*>(lparam);
        mm->ptMinTrackSize = {least.cx, least.cy};
        return 0;
    }
    case WM_DPICHANGED: {
        // Another monitor's density: the scale it gives, unless the user
        // or PLAT_SCALE chose one; the window takes the size Windows
        // suggests, then its own.
        if (settings_.scale <= 0 && !win.userSized) scale_ = screen::DensityScale(HIWORD(wparam));
        const RECT* r = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (!win.userSized) {
            SIZE want = FittingSize(win);
            SetWindowPos(hwnd, nullptr, 0, 0, want.cx, want.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        Layout(win);
        return 0;
    }
    case WM_CLOSE: core::Deliver(EventOf(ui::Event::Close, win.w)); return 0;
    case WM_SETFOCUS:
        core::Deliver(EventOf(ui::Event::FocusGained, win.w));
        // The lock keys may have changed while another window had the keyboard.
        SyncLockKeys((GetKeyState(VK_CAPITAL) & 1) != 0);
        return 0;
    case WM_KILLFOCUS: core::Deliver(EventOf(ui::Event::FocusLost, win.w)); return 0;
    case WM_SETCURSOR:
        if (LOWORD(lparam) == HTCLIENT) {
            SetCursor(cursor_);
            return TRUE;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        bool alt = (lparam & (1 << 29)) != 0;
        if (FullscreenKey(win, wparam, lparam, alt)) {
            // Windows still sees the key, so that Alt's release opens no menu.
            return msg == WM_SYSKEYDOWN ? DefWindowProcW(hwnd, msg, wparam, lparam) : 0;
        }
        core::Deliver(KeyEvent(win, msg, wparam, lparam));
        return msg == WM_SYSKEYDOWN ? DefWindowProcW(hwnd, msg, wparam, lparam) : 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        core::Deliver(KeyEvent(win, msg, wparam, lparam));
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR: return 0;  // the core makes characters from the keys
    case WM_SYSCHAR: {
        NativeMenu* menu = desktop_.MenuOf(win.w);
        bool title = menu && menu->TitleByMnemonic(wchar_t(wparam)) >= 0;
        if (title || wparam == L' ') return DefWindowProcW(hwnd, msg, wparam, lparam);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
        MouseEvent(win, msg, wparam, lparam);
        return 0;
    case WM_CAPTURECHANGED:
        if (HWND(lparam) != hwnd) win.pressed = 0;
        return 0;
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
        desktop_.MenuLoop();
        return 0;
    case WM_INITMENUPOPUP:
        if (NativeMenu* menu = desktop_.MenuOf(win.w)) menu->Refresh(HMENU(wparam));
        return 0;
    case WM_COMMAND:
        if (HIWORD(wparam) == 0 && lparam == 0) desktop_.ItemChosen(win.w, LOWORD(wparam));
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace plat::win32

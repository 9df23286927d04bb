// backend.cpp - the Windows backend: top-level windows, their presentation,
// the clock and the waits.
//
// Each top-level window of the layer is a Win32 window whose client area
// shows the window's surface at a whole-number scale: the monitor's dots
// per inch over 96 or PLAT_SCALE, made smaller until the window fits its
// monitor's work area; the menu bar is the window's own Win32 menu, above
// the client area. The user may resize or maximise it or make it
// fullscreen (F11, Alt+Enter); the surface then takes the largest whole
// factor that fits, centred on black. Changes are gathered as rectangles
// and put on the screen before the program waits or sleeps, and at least
// every 4 ms while it keeps drawing. Waits sleep in
// MsgWaitForMultipleObjectsEx until Windows has a message or a held
// controller button, a controller poll or the caret's blink is due.
// Depends on the Windows API, the core (backend.h), the native desktop and
// the scale rule (screen/scaling.h). Does not: translate messages
// (window_proc.cpp), draw pixels (present.cpp), play sound (sound.cpp) or
// know controllers (xinput.cpp).
#include "win32_backend.h"

#include "controller.h"
#include "registry/backends.h"
#include "screen/scaling.h"
#include "screen/screen_backend.h"
#include "system/windows_text.h"

#include <algorithm>

namespace plat::win32 {
namespace {

constexpr double PresentInterval = 4;  // ms: the most the screen lags while drawing goes on
constexpr int IdleWait = 8;            // ms: the longest wait of a program polling an empty queue
constexpr wchar_t ClassName[] = L"PlatTopLevelWindow";
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW;

Win32Backend* TheWin32 = nullptr;

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        if (auto* win = static_cast<Win32Backend::Win*>(cs->lpCreateParams)) win->hwnd = hwnd;
    }
    auto* win = reinterpret_cast<Win32Backend::Win*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!win || !TheWin32) return DefWindowProcW(hwnd, msg, wparam, lparam);
    LRESULT r = TheWin32->Message(*win, msg, wparam, lparam);
    // What the message gave the core, while a box's loop runs instead of
    // the program's, is handed over by a step of its own.
    if (TheWin32 && msg != BoxStepMessage) TheWin32->AskForStep();
    return r;
}

// An icon of the program's (ARGB images) as a Win32 icon of about `side`
// pixels: the smallest image at least that large, else the largest.
HICON MakeIcon(const Icon* icon, int side) {
    if (!icon || icon->images.empty()) return nullptr;
    const Icon::Image* best = nullptr;
    for (const Icon::Image& im : icon->images) {
        if (im.width <= 0 || im.height <= 0 || im.argb.size() < std::size_t(im.width) * std::size_t(im.height))
            continue;
        bool large = im.width >= side, bestLarge = best && best->width >= side;
        if (!best || (large && (!bestLarge || im.width < best->width)) || (!large && !bestLarge && im.width > best->width))
            best = &im;
    }
    if (!best) return nullptr;
    BITMAPV5HEADER h{};
    h.bV5Size = sizeof h;
    h.bV5Width = best->width;
    h.bV5Height = -best->height;
    h.bV5Planes = 1;
    h.bV5BitCount = 32;
    h.bV5Compression = BI_BITFIELDS;
    h.bV5RedMask = 0x00FF0000;
    h.bV5GreenMask = 0x0000FF00;
    h.bV5BlueMask = 0x000000FF;
    h.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour || !bits) return nullptr;
    std::copy(best->argb.begin(), best->argb.begin() + std::ptrdiff_t(best->width) * best->height,
              static_cast<std::uint32_t*>(bits));
    HBITMAP mask = CreateBitmap(best->width, best->height, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON result = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return result;
}

}  // namespace

Win32Backend::Win32Backend(const Settings& s) : settings_(s) {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
}

Win32Backend::~Win32Backend() {
    if (TheWin32 == this) TheWin32 = nullptr;
}

bool Win32Backend::Start(std::string* error) {
    BecomeDpiAware();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProcedure;
    wc.hInstance = instance;
    // The executable's own icon, the one Explorer shows, when it has one.
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(104));
    if (!wc.hIcon) wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hCursor = nullptr;  // the cursor is set at WM_SETCURSOR
    wc.hbrBackground = nullptr;
    wc.lpszClassName = ClassName;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        if (error) *error = "cannot register the window class: " + core::ErrorText(GetLastError());
        return false;
    }
    startScale_ = settings_.scale > 0 ? settings_.scale : screen::DensityScale(DpiOf(nullptr));
    scale_ = startScale_;
    desktop_.SetScale(scale_);
    cursor_ = CursorOf(CursorShape::Arrow);
    TheWin32 = this;
    StartControllers();
    return true;
}

double Win32Backend::Elapsed() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - start_.QuadPart) * 1000.0 / double(frequency_.QuadPart);
}

// ---------------------------------------------------------------- clock

Size Win32Backend::DisplaySize() {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    if (w > 0 && h > 0) return {w, h};
    return {settings_.displayWidth, settings_.displayHeight};
}

std::uint64_t Win32Backend::Now() { return std::uint64_t(Elapsed()); }

std::uint32_t Win32Backend::ReadTick() {
    // A program that draws and then spins on the clock still gets its
    // drawing on the screen in time.
    if (dirtySince_ >= 0 && Elapsed() - dirtySince_ >= PresentInterval) PresentAll();
    return settings_.tick0 + std::uint32_t(Now());
}

void Win32Backend::Sleep(std::uint32_t ms) {
    PresentAll();
    ::Sleep(ms);
}

// ---------------------------------------------------------------- input

void Win32Backend::PumpMessages() {
    if (holdPump_) return;  // a box's loop takes them (boxed_steps.cpp)
    MSG m;
    while (core::MayTakeEvents() && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) continue;  // the layer's quit is the core's own
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

bool Win32Backend::WaitMessage(int ms) {
    DWORD r = MsgWaitForMultipleObjectsEx(0, nullptr, ms < 0 ? INFINITE : DWORD(ms), QS_ALLINPUT,
                                          MWMO_INPUTAVAILABLE);
    return r == WAIT_OBJECT_0;
}

int Win32Backend::UntilNext(int most) {
    const int t = UntilDue(most, true), poll = PollControllers(Now());
    return poll >= 0 && (t < 0 || poll < t) ? poll : t;
}

void Win32Backend::Pump(bool idle) {
    if (idle) {
        // A wait of the program's own, from a handler a box's step called:
        // its loop is the one running now, and takes Windows' messages.
        holdPump_ = false;
        PresentAll();
        int t = UntilNext(IdleWait);
        if (!core::MayTakeEvents()) ::Sleep(1);
        else WaitMessage(t);
        if (BlinkCaret()) PresentAll();
    }
    PumpMessages();
    PollControllers(Now());
    RunPadRepeats(std::uint32_t(Now()));
    if (dirtySince_ >= 0 && Elapsed() - dirtySince_ >= PresentInterval) PresentAll();
}

bool Win32Backend::Wait() {
    holdPump_ = false;  // as in Pump(true)
    PresentAll();
    for (;;) {
        if (!core::MayTakeEvents()) {
            ::Sleep(1);
            return true;
        }
        int t = UntilNext(-1);
        if (InputWaiting()) return true;  // a held button's repeat, a controller's press
        if (WaitMessage(t)) {
            PumpMessages();
            PresentAll();
            return true;
        }
        if (BlinkCaret()) PresentAll();
    }
}

// ---------------------------------------------------------------- windows

Win32Backend::Win* Win32Backend::Find(const Window* w) {
    for (Win* win : wins_)
        if (win->w == w) return win;
    return nullptr;
}

Win32Backend::Win* Win32Backend::FindHwnd(HWND hwnd) {
    for (Win* win : wins_)
        if (win->hwnd == hwnd) return win;
    return nullptr;
}

HWND Win32Backend::HwndOf(const Window* w) {
    Win* win = Find(w ? w : MainWindowOf());
    if (!win) win = Find(MainWindowOf());
    return win ? win->hwnd : nullptr;
}

SIZE Win32Backend::FittingSize(Win& win) {
    const WindowView v = ViewOf(win.w);
    SIZE client{std::max(v.size.cx, 1) * scale_, std::max(v.size.cy, 1) * scale_};
    return OuterSize(client, WindowStyle, desktop_.MenuOf(win.w) && desktop_.MenuOf(win.w)->Bar(),
                     DpiOf(win.hwnd));
}

void Win32Backend::WindowCreated(Window* w) {
    auto* win = new Win(w);
    const WindowView v = ViewOf(w);
    NativeMenu* menu = desktop_.MenuOf(w);
    HMENU bar = menu ? menu->Bar() : nullptr;
    if (wins_.empty()) {
        // The first window starts at the start scale, or smaller until the
        // whole of it fits the work area of the primary monitor.
        RECT work{0, 0, 0, 0};
        if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) work = {0, 0, 1 << 14, 1 << 14};
        int s = startScale_;
        for (; s > 1; --s) {
            SIZE outer = OuterSize({std::max(v.size.cx, 1) * s, std::max(v.size.cy, 1) * s}, WindowStyle, bar,
                                   DpiOf(nullptr));
            if (outer.cx <= work.right - work.left && outer.cy <= work.bottom - work.top) break;
        }
        scale_ = s;
        desktop_.SetScale(s);
    }
    SIZE outer = OuterSize({std::max(v.size.cx, 1) * scale_, std::max(v.size.cy, 1) * scale_}, WindowStyle, bar,
                           DpiOf(nullptr));
    HWND hwnd = CreateWindowExW(0, ClassName, core::Wide(v.title).c_str(), WindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                outer.cx, outer.cy, nullptr, bar, GetModuleHandleW(nullptr), win);
    if (!hwnd) {  // the program goes on without a visible window
        delete win;
        return;
    }
    win->hwnd = hwnd;
    wins_.push_back(win);
    // The monitor the window landed on may have another density: its size
    // for the surface at the scale is taken there.
    SIZE there = FittingSize(*win);
    if (there.cx != outer.cx || there.cy != outer.cy)
        SetWindowPos(hwnd, nullptr, 0, 0, there.cx, there.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (HICON big = MakeIcon(v.icon, GetSystemMetrics(SM_CXICON)))
        SendMessageW(hwnd, WM_SETICON, ICON_BIG, LPARAM(big));
    if (HICON small = MakeIcon(v.icon, GetSystemMetrics(SM_CXSMICON)))
        SendMessageW(hwnd, WM_SETICON, ICON_SMALL, LPARAM(small));
    Layout(*win);
    WindowChanged(w);
}

void Win32Backend::WindowChanged(Window* w) {
    Win* win = Find(w);
    if (!win) return;
    const WindowView v = ViewOf(w);
    std::wstring title = core::Wide(v.title);
    wchar_t now[512] = {};
    GetWindowTextW(win->hwnd, now, int(std::size(now)));
    if (title != now) SetWindowTextW(win->hwnd, title.c_str());
    if (!win->userSized && v.size.cx > 0 && v.size.cy > 0) {
        RECT r;
        GetWindowRect(win->hwnd, &r);
        SIZE want = FittingSize(*win);
        if (r.right - r.left != want.cx || r.bottom - r.top != want.cy)
            SetWindowPos(win->hwnd, nullptr, 0, 0, want.cx, want.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bool shown = IsWindowVisible(win->hwnd);
    if (v.visible && !shown) {
        ShowWindow(win->hwnd, v.minimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
        if (!v.minimized) {
            SetForegroundWindow(win->hwnd);
            SetFocus(win->hwnd);
        }
    } else if (!v.visible && shown) {
        ShowWindow(win->hwnd, SW_HIDE);
    } else if (v.visible && v.minimized && !IsIconic(win->hwnd)) {
        ShowWindow(win->hwnd, SW_MINIMIZE);
    } else if (v.visible && !v.minimized && IsIconic(win->hwnd)) {
        ShowWindow(win->hwnd, SW_RESTORE);
    }
    win->full = true;
    if (dirtySince_ < 0) dirtySince_ = Elapsed();
}

void Win32Backend::WindowDestroyed(Window* w) {
    Win* win = Find(w);
    if (!win) return;
    ForgetCaret(w);
    wins_.erase(std::remove(wins_.begin(), wins_.end(), win), wins_.end());
    SetWindowLongPtrW(win->hwnd, GWLP_USERDATA, 0);
    // The menu belongs to the desktop: it outlives the window.
    SetMenu(win->hwnd, nullptr);
    DestroyWindow(win->hwnd);
    delete win;
}

void Win32Backend::Layout(Win& win) {
    RECT c;
    GetClientRect(win.hwnd, &c);
    const WindowView v = ViewOf(win.w);
    Size own{std::max(v.size.cx, 1), std::max(v.size.cy, 1)};
    if (c.right > 0 && c.bottom > 0) {
        scale_ = screen::FitScale(own, {int(c.right), int(c.bottom)}, MaxScale);
        desktop_.SetScale(scale_);
    }
    win.ox = std::max(0, (int(c.right) - own.cx * scale_) / 2);
    win.oy = std::max(0, (int(c.bottom) - own.cy * scale_) / 2);
    for (Win* other : wins_) other->full = true;  // every window is at the new scale
    if (dirtySince_ < 0) dirtySince_ = Elapsed();
}

void Win32Backend::ToggleFullscreen(Win& win) {
    win.userSized = true;
    win.fullscreen = !win.fullscreen;
    if (win.fullscreen) {
        win.windowed.length = sizeof win.windowed;
        GetWindowPlacement(win.hwnd, &win.windowed);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (!GetMonitorInfoW(MonitorFromWindow(win.hwnd, MONITOR_DEFAULTTONEAREST), &mi)) return;
        // Borderless over the whole monitor; the menu bar stays, so that
        // the program's menus are there in fullscreen too.
        SetWindowLongPtrW(win.hwnd, GWL_STYLE, (WindowStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP | WS_VISIBLE);
        const RECT& m = mi.rcMonitor;
        SetWindowPos(win.hwnd, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(win.hwnd, GWL_STYLE, WindowStyle | WS_VISIBLE);
        SetWindowPlacement(win.hwnd, &win.windowed);
        SetWindowPos(win.hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    Layout(win);
    InvalidateRect(win.hwnd, nullptr, FALSE);
}

// ---------------------------------------------------------------- presentation

void Win32Backend::SurfaceChanged(Window* w, const Rect& r0) {
    Win* win = Find(w);
    if (!win) return;
    const WindowView v = ViewOf(w);
    Rect r = r0.Intersect({0, 0, v.surface.width, v.surface.height});
    if (r.Empty()) return;
    double now = Elapsed();
    if (!win->full) win->dirty.Add(r);
    if (dirtySince_ < 0) dirtySince_ = now;
    else if (now - dirtySince_ >= PresentInterval) PresentAll();
}

Rect Win32Backend::ShownCaretOf(const Win& win) const {
    return Caret().window == win.w && Caret().on ? Caret().rect : Rect{};
}

void Win32Backend::Present(Win& win, HDC dc) {
    const WindowView v = ViewOf(win.w);
    if (!v.visible || v.minimized || v.destroyed || IsIconic(win.hwnd)) return;
    std::vector<Rect> copy;
    if (win.full) {
        // Around a surface smaller than the client area: black.
        RECT c;
        GetClientRect(win.hwnd, &c);
        int right = win.ox + v.surface.width * scale_, bottom = win.oy + v.surface.height * scale_;
        auto* black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RECT parts[4] = {{0, 0, c.right, win.oy}, {0, bottom, c.right, c.bottom},
                         {0, win.oy, win.ox, bottom}, {right, win.oy, c.right, bottom}};
        for (const RECT& p : parts)
            if (p.right > p.left && p.bottom > p.top) FillRect(dc, &p, black);
        copy.push_back({0, 0, v.surface.width, v.surface.height});
    } else if (!win.dirty.Empty()) {
        // Rectangles that mostly fill their bounding box go as that box.
        const std::vector<Rect>& dirty = win.dirty.List();
        Rect all = win.dirty.Bounds();
        long long sum = 0;
        for (const Rect& d : dirty) sum += (long long)d.Width() * d.Height();
        if (dirty.size() == 1 || (long long)all.Width() * all.Height() <= 2 * sum) copy.push_back(all);
        else copy = dirty;
    }
    Rect caret = ShownCaretOf(win).Intersect({0, 0, v.surface.width, v.surface.height});
    for (const Rect& r : copy) PresentRect(dc, v.surface, r, scale_, win.ox, win.oy, caret);
    win.dirty.Clear();
    win.full = false;
}

void Win32Backend::PresentAll() {
    if (dirtySince_ < 0) return;
    dirtySince_ = -1;
    for (Win* win : wins_)
        if (win->full || !win->dirty.Empty()) {
            HDC dc = GetDC(win->hwnd);
            if (!dc) continue;
            Present(*win, dc);
            ReleaseDC(win->hwnd, dc);
        }
}

void Win32Backend::PaintWindow(Win& win) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(win.hwnd, &ps);
    if (dc) {
        // What Windows asks for again is drawn whole; the device context
        // clips it to the part that needs it.
        win.full = true;
        Present(win, dc);
    }
    EndPaint(win.hwnd, &ps);
}

// ---------------------------------------------------------------- cursor

void Win32Backend::CursorChanged(CursorShape shape) {
    cursor_ = CursorOf(shape);
    // Shown at once when the mouse is over a client area of ours.
    POINT p;
    if (!GetCursorPos(&p)) return;
    HWND under = WindowFromPoint(p);
    if (Win* win = FindHwnd(under)) {
        ScreenToClient(win->hwnd, &p);
        RECT c;
        GetClientRect(win->hwnd, &c);
        if (PtInRect(&c, p)) SetCursor(cursor_);
    }
}

// ---------------------------------------------------------------- sound, end

void Win32Backend::PlayWave(const WaveData* wave) { win32::PlayWave(wave); }

void Win32Backend::Shutdown() {
    StopSound();
    StopControllers();
    for (Win* win : wins_) {
        SetWindowLongPtrW(win->hwnd, GWLP_USERDATA, 0);
        SetMenu(win->hwnd, nullptr);
        DestroyWindow(win->hwnd);
        delete win;
    }
    wins_.clear();
}


}  // namespace plat::win32

namespace plat {
std::unique_ptr<Backend> MakeWin32Backend(const Settings& s, std::string* error) {
    auto b = std::make_unique<win32::Win32Backend>(s);
    if (!b->Start(error)) return nullptr;
    return b;
}
}  // namespace plat

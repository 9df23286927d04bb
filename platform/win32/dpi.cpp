// dpi.cpp - dots per inch: the process made aware of each monitor's
// density (per-monitor v2, which the executable's manifest asks for too),
// a window's or the system's density, and a window's outer size for a
// client area at a density. The calls are looked up at run time: a system
// without them runs at 96 dots per inch with the older calls.
//
// Depends on the Windows API. Does not: choose the scale (screen/scaling.h).
#include "win32_backend.h"

namespace plat::win32 {
namespace {

template <class F> F Call(const char* name) {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    return user ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

}  // namespace

void BecomeDpiAware() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // Fails, harmlessly, when the manifest has made the process aware already.
    if (auto set = Call<SetContext>("SetProcessDpiAwarenessContext")) {
        if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) || GetLastError() == ERROR_ACCESS_DENIED) return;
        if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) return;
    }
    using SetAware = BOOL(WINAPI*)();
    if (auto set = Call<SetAware>("SetProcessDPIAware")) set();
}

int DpiOf(HWND hwnd) {
    using ForWindow = UINT(WINAPI*)(HWND);
    using ForSystem = UINT(WINAPI*)();
    if (hwnd)
        if (auto f = Call<ForWindow>("GetDpiForWindow"))
            if (UINT d = f(hwnd)) return int(d);
    if (auto f = Call<ForSystem>("GetDpiForSystem"))
        if (UINT d = f()) return int(d);
    HDC screen = GetDC(nullptr);
    int d = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return d > 0 ? d : 96;
}

SIZE OuterSize(SIZE client, DWORD style, bool menu, int dpi) {
    RECT r{0, 0, client.cx, client.cy};
    using ForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    auto adjust = Call<ForDpi>("AdjustWindowRectExForDpi");
    if (!(adjust && adjust(&r, style, menu, 0, UINT(dpi)))) AdjustWindowRectEx(&r, style, menu, 0);
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace plat::win32

// window.cpp - window classes and windows: creation with the outer size less
// the frame, showing, minimising, restoring, destruction and the default
// window procedure.
//
// Depends on: the queue (SendMessage, PostMessage), painting (InvalidateRect),
// the menu resources, the caret and cursor, the backend's window notices.
// Does not: draw a frame or a menu bar (the backends present those).
#include "core.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

constexpr int MaxOuter = 16384;

struct WindowState {
    std::vector<std::unique_ptr<WindowClassData>> classes;
    std::vector<std::unique_ptr<Window>> windows;
    // Left behind by earlier starts (tests): kept, never freed, so that what
    // they refer to stays reachable.
    std::vector<std::unique_ptr<Window>> old;
    std::vector<std::unique_ptr<WindowClassData>> oldClasses;
};
WindowState& State() {
    static WindowState* s = new WindowState;
    return *s;
}

WindowClassData* FindClass(const char* name) {
    if (!name) return nullptr;
    for (auto& c : State().classes)
        if (c->name == name) return c.get();
    return nullptr;
}

void SendSize(Window* w, std::uintptr_t kind) {
    Log("size %dx%d", w->clientWidth, w->clientHeight);
    SendMessage(w, MsgSize, kind, PackPoint(w->clientWidth, w->clientHeight));
}

}  // namespace

std::vector<std::unique_ptr<Window>>& core::Windows() { return State().windows; }

void core::ResetWindows() {
    WindowState& s = State();
    for (auto& w : s.windows) s.old.push_back(std::move(w));
    for (auto& c : s.classes) s.oldClasses.push_back(std::move(c));
    s.windows.clear();
    s.classes.clear();
}

bool core::IsLive(Window* w) {
    if (!w) return false;
    for (auto& p : State().windows)
        if (p.get() == w) return !w->destroyed;
    return false;
}

bool RegisterClass(const WindowClass& wc) {
    const char* name = wc.name ? wc.name : "";
    if (FindClass(name)) return false;
    auto c = std::make_unique<WindowClassData>();
    c->wc = wc;
    c->name = name;
    c->wc.name = nullptr;  // the copy in `name` is the one that lasts
    State().classes.push_back(std::move(c));
    return true;
}

Window* CreateWindow(const char* className, const char* title, std::uint32_t style, int, int,
                     int w, int h, Window* parent, Menu* menu, Instance* instance) {
    WindowClassData* cls = FindClass(className);
    if (!cls) return nullptr;
    if (w == UseDefault) w = 640;
    if (h == UseDefault) h = 480;
    // No window is larger than any display could be; the surface is allocated
    // at once.
    w = std::clamp(w, 0, MaxOuter);
    h = std::clamp(h, 0, MaxOuter);
    auto win = std::make_unique<Window>();
    Window* p = win.get();
    p->cls = cls;
    p->title = title ? title : "";
    p->style = style;
    p->instance = instance ? instance : cls->wc.instance;
    p->menu = menu;
    if (!p->menu && cls->wc.menuResource)
        p->menu = LoadMenuResource(p->instance ? p->instance : MainInstance(), cls->wc.menuResource);
    p->outerWidth = w;
    p->outerHeight = h;
    p->normalWidth = p->clientWidth = std::max(0, w - 2 * FrameWidth);
    p->normalHeight = p->clientHeight = std::max(0, h - NonClientHeight);
    p->surface.width = p->normalWidth;
    p->surface.height = p->normalHeight;
    p->surface.px.assign(std::size_t(p->normalWidth) * std::size_t(p->normalHeight), 0xFFFFFFu);
    State().windows.push_back(std::move(win));
    if (!parent)
        Log("window %s outer=%dx%d client=%dx%d", QuoteForLog(p->title).c_str(), w, h,
            p->clientWidth, p->clientHeight);
    TheDesktop().WindowCreated(p);
    TheBackend().WindowCreated(p);
    if (SendMessage(p, MsgCreate, 0, 0) == -1) {
        DestroyWindow(p);
        return nullptr;
    }
    return p;
}

bool IsWindow(Window* w) { return core::IsLive(w) && !w->destroying; }

bool DestroyWindow(Window* w) {
    if (!IsWindow(w)) return false;
    w->destroying = true;
    SendMessage(w, MsgDestroy, 0, 0);
    core::WindowGone(w);
    w->destroyed = true;
    w->visible = false;
    w->hasUpdate = false;
    TheBackend().WindowDestroyed(w);
    TheDesktop().WindowDestroyed(w);
    DestroyMenu(w->menu);
    w->menu = nullptr;
    return true;
}

bool ShowWindow(Window* w, int command) {
    if (!IsWindow(w)) return false;
    bool wasVisible = w->visible;
    switch (command) {
    case ShowHide:
        if (w->visible) {
            w->visible = false;
            TheBackend().WindowChanged(w);
        }
        break;
    case ShowMinimized:
    case ShowMinimize:
        if (!w->visible || !w->minimized) {
            w->visible = true;
            w->minimized = true;
            w->clientWidth = w->clientHeight = 0;
            w->hasUpdate = false;
            TheBackend().WindowChanged(w);
            SendSize(w, SizeMinimized);
        }
        break;
    default:  // normal, restore and the other showing commands
        if (!w->visible || w->minimized) {
            w->visible = true;
            w->minimized = false;
            w->clientWidth = w->normalWidth;
            w->clientHeight = w->normalHeight;
            TheBackend().WindowChanged(w);
            SendSize(w, SizeRestored);
            InvalidateRect(w, nullptr, true);
        }
        break;
    }
    return wasVisible;
}

bool IsMinimized(Window* w) { return IsWindow(w) && w->minimized; }

Rect GetClientRect(Window* w) {
    if (!core::IsLive(w)) return Rect{};
    return Rect{0, 0, w->clientWidth, w->clientHeight};
}

Instance* GetWindowInstance(Window* w) { return core::IsLive(w) ? w->instance : nullptr; }
const char* GetWindowTitle(Window* w) { return core::IsLive(w) ? w->title.c_str() : ""; }

WindowView ViewOf(const Window* w) {
    const Icon* icon = w->cls ? (w->cls->wc.smallIcon ? w->cls->wc.smallIcon : w->cls->wc.icon) : nullptr;
    return {w->title,   {w->normalWidth, w->normalHeight}, w->menu != nullptr, w->visible, w->minimized,
            w->destroyed, {w->clientWidth, w->clientHeight}, w->surface, icon};
}

Window* MainWindowOf() {
    for (auto& w : State().windows)
        if (!w->destroyed && !w->destroying) return w.get();
    return nullptr;
}

void UserMinimize(Window* w) { ShowWindow(w, ShowMinimize); }
void UserRestore(Window* w) { ShowWindow(w, ShowRestore); }
void UserClose(Window* w) {
    if (IsWindow(w)) PostMessage(w, MsgClose, 0, 0);
}

std::intptr_t DefWindowProc(Window* w, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t) {
    if (!core::IsLive(w)) return 0;
    switch (msg) {
    case MsgEraseBackground: {
        Brush* b = w->cls->wc.background;
        Dc* dc = reinterpret_cast<Dc*>(wparam);
        if (!b || !dc) return 0;
        FillRect(dc, GetClientRect(w), b);
        return 1;
    }
    case MsgSetCursor:
        if (w->cls->wc.cursor) {
            SetCursor(w->cls->wc.cursor);
            return 1;
        }
        return 0;
    case MsgClose:
        DestroyWindow(w);
        return 0;
    case MsgPaint: {  // nothing drawn, but the update region is validated
        PaintInfo pi;
        BeginPaint(w, pi);
        EndPaint(w, pi);
        return 0;
    }
    case MsgMenuBar: {
        int command;
        {
            core::ModalScope modal;
            command = TheDesktop().TrackMenu(w, wparam);
        }
        if (command) PostMessage(w, MsgCommand, std::uintptr_t(command & 0xFFFF), 0);
        return 0;
    }
    default:
        return 0;
    }
}

}  // namespace plat

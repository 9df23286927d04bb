// backend.cpp - the SDL2 backend: windows, presentation, events and clock.
//
// Each top-level window of the layer is an SDL window of its client size
// with the menu bar above it, both at a whole-number scale: the display's
// density over 96 or PLAT_SCALE, made smaller until the window fits. The
// user may resize it or make it fullscreen (F11, Alt+Enter); its frame then
// takes the largest whole factor that fits, centred on black. The window's
// pixels are the window's surface (WindowView), one pixel per pixel; changes
// are gathered as rectangles and put on the display enlarged, in one update:
// before the program waits or sleeps, and at least every 4 ms while it keeps
// drawing. SDL events become the layer's neutral events (event.h), handed
// to the core's Deliver: a window's keys, mouse and window actions (close,
// minimise, restore), and a box's or dialog's events, each of which is an
// SDL window of its own. The drawn desktop (ui/) gives each window's bar and
// frame size and the panels' pixels; menu tracking takes events through
// NextEvent and shows its frames through ShowFrame. The caret blinks over the
// presented pixels without touching the window's own.
// Depends on SDL2, the core (backend.h, event.h), the screen base with its
// desktop and its scale rule (screen/scaling.h). Does not draw any widget
// (ui/), convert pixels (surface_copy.cpp), make cursors (cursors.cpp), play
// sound (audio.cpp) or know controllers (controllers.cpp).
#include "controller.h"
#include "sdl_backend.h"

#include "registry/backends.h"
#include "screen/scaling.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat::sdl {
namespace {

constexpr double PresentInterval = 4;  // ms: the most the screen lags while drawing goes on
constexpr int IdleWait = 8;            // ms: the longest wait of a program polling an empty queue

long long Area(const Rect& r) { return r.Empty() ? 0 : (long long)r.Width() * r.Height(); }

unsigned ModsOf(Uint16 mod) {
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= ui::ModShift;
    if (mod & KMOD_CTRL) m |= ui::ModCtrl;
    if (mod & KMOD_ALT) m |= ui::ModAlt;
    if (mod & KMOD_NUM) m |= ui::ModNumLock;
    return m;
}

void SetIcon(SDL_Window* sdl, const Icon* icon) {
    if (!icon || icon->images.empty()) return;
    // The largest image: window managers scale it down to what they show.
    const Icon::Image* best = &icon->images[0];
    for (const Icon::Image& im : icon->images)
        if (im.width * im.height > best->width * best->height) best = &im;
    if (best->width <= 0 || best->height <= 0 ||
        best->argb.size() < std::size_t(best->width) * std::size_t(best->height))
        return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(best->argb.data()), best->width, best->height, 32,
        best->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(sdl, s);
    SDL_FreeSurface(s);
}

}  // namespace

SdlBackend::SdlBackend(const Settings& s) : settings_(s), start_(std::chrono::steady_clock::now()) {}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::Start(std::string* error) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Without an explicit choice only a desktop display will do: a console
    // driver would take over the screen.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    bool chosen = set("SDL_VIDEODRIVER");
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot open a display (" + why + "); PLAT_BACKEND=headless runs without one";
        return false;
    };
    if (!chosen && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) return fail("DISPLAY is not set");
    if (!chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!chosen && !(driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(std::string("no desktop display, only SDL's \"") + (driver ? driver : "") + "\" driver");
    }
    // On X11 SDL would back the window surface with a texture of an OpenGL
    // renderer; where that is software OpenGL (Xvfb, remote displays) it
    // costs some 90 MB and a slow start, and presents slower than plain
    // shared-memory images. The window's pixels are ours anyway, so copy them
    // straight. SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
    if (driver && std::strcmp(driver, "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        InstallX11ErrorHandler();
    }
    // The scale windows start at: PLAT_SCALE, else the display's density
    // over 96 (each window is then made smaller until it fits).
    if (settings_.scale > 0) {
        startScale_ = settings_.scale;
    } else {
        float dpi = 0;
        double density = driver && std::strcmp(driver, "x11") == 0 ? X11Density() : 0;
        if (density <= 0 && SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0) density = dpi;
        startScale_ = screen::DensityScale(density);
    }
    desktop.SetScale(startScale_);
    SDL_StopTextInput();
    StartControllers();
    return true;
}

double SdlBackend::Elapsed() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

// ---------------------------------------------------------------- clock

Size SdlBackend::DisplaySize() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) return {mode.w, mode.h};
    return {settings_.displayWidth, settings_.displayHeight};
}

// Milliseconds since the start; the program's tick count adds PLAT_TICK0.
std::uint64_t SdlBackend::Now() { return std::uint64_t(Elapsed()); }

std::uint32_t SdlBackend::ReadTick() {
    // A program that draws and then spins on the clock still gets its
    // drawing on the screen in time.
    if (dirtySince_ >= 0 && Elapsed() - dirtySince_ >= PresentInterval) PresentAll();
    return settings_.tick0 + Now();
}

void SdlBackend::Sleep(std::uint32_t ms) {
    PresentAll();
    SDL_Delay(ms);
}

// ---------------------------------------------------------------- input

void SdlBackend::Pump(bool idle) {
    SDL_Event e;
    if (idle) {
        PresentAll();
        IdleAudio();
        int t = UntilDue(IdleWait, true);
        if (!core::MayTakeEvents()) SDL_Delay(1);
        else if (SDL_WaitEventTimeout(&e, t)) HandleEvent(e);
        if (BlinkCaret()) PresentAll();
    }
    while (core::MayTakeEvents() && SDL_PollEvent(&e)) HandleEvent(e);
    RunPadRepeats(Now());
    if (dirtySince_ >= 0 && Elapsed() - dirtySince_ >= PresentInterval) PresentAll();
}

bool SdlBackend::Wait() {
    PresentAll();
    IdleAudio();
    for (;;) {
        if (!core::MayTakeEvents()) {  // the menu-bar message waits in the queue
            SDL_Delay(1);
            return true;
        }
        SDL_Event e;
        int t = UntilDue(-1, true);
        if (InputWaiting()) return true;  // a held button's repeat
        int got = t < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, std::max(t, 1));
        if (got) {
            HandleEvent(e);
            while (core::MayTakeEvents() && SDL_PollEvent(&e)) HandleEvent(e);
            PresentAll();
            return true;
        }
        if (BlinkCaret()) PresentAll();
    }
}

SdlBackend::Win* SdlBackend::Find(const Window* w) {
    for (Win* win : wins_)
        if (win->w == w) return win;
    return nullptr;
}

SdlBackend::Win* SdlBackend::FindSdl(Uint32 id) {
    for (Win* win : wins_)
        if (win->id == id) return win;
    return nullptr;
}

SdlBackend::PanelWin* SdlBackend::FindPanel(Uint32 sdlId) {
    for (auto& p : panels_)
        if (p->sdlId == sdlId) return p.get();
    return nullptr;
}

static Uint32 WindowIdOf(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN: case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
    }
}

bool SdlBackend::Translate(const SDL_Event& e, Uint32 id, ui::Event& out) {
    out = ui::Event{};
    int ox = 0, oy = 0;  // mouse positions are the frame's, which may sit inside a larger window
    if (PanelWin* p = FindPanel(id)) out.panel = p->id;
    else if (Win* win = FindSdl(id)) out.window = win->w, ox = win->ox, oy = win->oy;
    out.time = Now();
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.kind = ui::Event::Close; break;
        case SDL_WINDOWEVENT_EXPOSED: out.kind = ui::Event::Expose; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = ui::Event::FocusLost; break;
        case SDL_WINDOWEVENT_MINIMIZED: out.kind = ui::Event::Minimized; break;
        default: return false;
        }
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& k = e.key.keysym;
        out.kind = e.type == SDL_KEYDOWN ? ui::Event::KeyDown : ui::Event::KeyUp;
        out.vk = VirtualKeyOf(k.scancode, (k.mod & KMOD_NUM) != 0);
        out.ch = k.sym > 0 && k.sym < 128 ? int(k.sym) : 0;
        out.scan = int(k.scancode);
        out.repeat = e.key.repeat != 0;
        out.mods = ModsOf(k.mod);
        return true;
    }
    case SDL_TEXTINPUT:
        out.kind = ui::Event::Text;
        out.text = e.text.text;
        out.mods = ModsOf(Uint16(SDL_GetModState()));
        return true;
    case SDL_MOUSEMOTION:
        out.kind = ui::Event::Motion;
        out.x = e.motion.x - ox, out.y = e.motion.y - oy;
        out.held = e.motion.state;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.kind = e.type == SDL_MOUSEBUTTONDOWN ? ui::Event::ButtonDown : ui::Event::ButtonUp;
        out.x = e.button.x - ox, out.y = e.button.y - oy;
        // SDL numbers left, middle, right 1, 2, 3; its masks are ours.
        out.button = e.button.button - 1;
        out.clicks = e.button.clicks;
        out.held = SDL_GetMouseState(nullptr, nullptr);
        return true;
    case SDL_MOUSEWHEEL:
        out.kind = ui::Event::Wheel;
        out.wheel = e.wheel.y;
        return true;
    default: return false;
    }
}

Window* SdlBackend::NoteDestroyed(const SDL_Event& e) {
    for (Win* win : wins_)
        if (!win->gone && X11WindowDestroyed(e, win->sdl)) {
            win->gone = true;
            return ViewOf(win->w).destroyed ? nullptr : win->w;
        }
    for (auto& p : panels_)
        if (!p->gone && X11WindowDestroyed(e, p->sdl)) {
            p->gone = true;
            // Its keyboard went nowhere with it; menu tracking may still run
            // before the panel is closed.
            if (p->parent && Alive(p->parent)) SDL_SetWindowInputFocus(p->parent);
            ui::Event close = EventOf(ui::Event::Close, nullptr);
            close.panel = p->id;
            core::Deliver(close);
            break;
        }
    return nullptr;
}

bool SdlBackend::Alive(SDL_Window* sdl) const {
    for (const Win* win : wins_)
        if (win->sdl == sdl) return !win->gone;
    for (const auto& p : panels_)
        if (p->sdl == sdl) return !p->gone;
    return false;
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_SYSWMEVENT) {
        if (Window* w = NoteDestroyed(e)) core::Deliver(EventOf(ui::Event::Close, w));
        return;
    }
    if (HandleControllerEvent(e)) return;
    Uint32 id = WindowIdOf(e);
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT) {
        // Keys belong to the topmost box or dialog while one is open (its
        // owner takes none), whichever window SDL thinks has the keyboard;
        // without a focused window they go to the main window.
        if (!panels_.Empty()) id = panels_.Top()->sdlId;
        else if (!id && !wins_.empty()) id = wins_.front()->id;
    }
    if (!id) return;
    ui::Event ev;
    if (FindPanel(id)) {
        if (Translate(e, id, ev)) core::Deliver(ev);
        return;
    }
    Win* win = FindSdl(id);
    if (!win || ViewOf(win->w).destroyed) return;
    switch (e.type) {
    case SDL_WINDOWEVENT: WindowEvent(*win, e); break;
    case SDL_KEYDOWN:
        if (FullscreenKey(*win, e)) break;
        [[fallthrough]];
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (Translate(e, id, ev) && OnFrame(*win, ev)) core::Deliver(ev);
        break;
    default: break;
    }
}

void SdlBackend::WindowEvent(Win& win, const SDL_Event& e) {
    Window* w = win.w;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_EXPOSED: Exposed(w); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:  // the user, a window manager or fullscreen
        Layout(win);
        break;
    case SDL_WINDOWEVENT_CLOSE: core::Deliver(EventOf(ui::Event::Close, w)); break;
    case SDL_WINDOWEVENT_MINIMIZED: core::Deliver(EventOf(ui::Event::Minimized, w)); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        if (ViewOf(w).minimized && !(SDL_GetWindowFlags(win.sdl) & SDL_WINDOW_MINIMIZED)) {
            core::Deliver(EventOf(ui::Event::Restored, w));
            // A restored window takes the keyboard (a window manager would
            // see to that; without one the focus stays nowhere).
            SDL_SetWindowInputFocus(win.sdl);
        }
        win.full = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        core::Deliver(EventOf(ui::Event::FocusGained, w));
        // The lock keys may have changed while another window had the keyboard.
        SDL_Keymod mod = SDL_GetModState();
        SyncLockKeys((mod & KMOD_CAPS) != 0);
        break;
    }
    default: break;
    }
}

bool SdlBackend::FullscreenKey(Win& win, const SDL_Event& e) {
    // F11 and Alt+Enter are the window's own: fullscreen and back.
    const SDL_Keysym& k = e.key.keysym;
    bool alone = !(k.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI));
    bool enter = k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER;
    bool altOnly = (k.mod & KMOD_ALT) && !(k.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_GUI));
    if (!(k.scancode == SDL_SCANCODE_F11 && alone) && !(enter && altOnly)) return false;
    if (!e.key.repeat) ToggleFullscreen(win);
    // The Alt held for Enter was not pressed alone: its release opens no
    // menu, whatever becomes of Enter's release meanwhile.
    core::Deliver(EventOf(ui::Event::FocusGained, win.w));
    return true;
}

bool SdlBackend::OnFrame(Win& win, const ui::Event& ev) {
    if (ev.kind != ui::Event::ButtonDown && ev.kind != ui::Event::ButtonUp && ev.kind != ui::Event::Motion)
        return true;
    // Only a drag that began on the frame goes on outside it.
    Size d = desktop.FrameSize(win.w);
    bool outside = ev.x < 0 || ev.y < 0 || ev.x >= d.cx || ev.y >= d.cy;
    unsigned bit = 1u << ev.button;
    if (ev.kind == ui::Event::ButtonDown) {
        if (outside) return false;
        win.pressed |= bit;
        return true;
    }
    if (ev.kind == ui::Event::ButtonUp) {
        bool ours = win.pressed & bit;
        win.pressed &= ~bit;
        return !outside || ours;
    }
    win.pressed &= ev.held;  // releases that menu tracking took
    return !outside || win.pressed;
}

void SdlBackend::Exposed(Window* w) {
    if (Win* win = Find(w)) {
        win->full = true;
        Present(*win);
    }
}

bool SdlBackend::NextEvent(ui::Event& out, bool wait) {
    SDL_Event e;
    while (wait ? SDL_WaitEvent(&e) : SDL_PollEvent(&e)) {
        // A button released during tracking must not stay down.
        if (HandleControllerEvent(e)) continue;
        if (e.type == SDL_SYSWMEVENT) {
            // A frame destroyed from outside ends the tracking as its close does.
            if (Window* w = NoteDestroyed(e)) {
                out = EventOf(ui::Event::Close, w);
                return true;
            }
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            if (Win* win = FindSdl(e.window.windowID)) {
                // Laid out at once; the tracking draws its frame anew at the
                // scale and place that now fit.
                Layout(*win);
                out = EventOf(ui::Event::Expose, win->w);
                return true;
            }
        if (Translate(e, WindowIdOf(e), out)) return true;
    }
    return false;
}

unsigned SdlBackend::HeldButtons() { return SDL_GetMouseState(nullptr, nullptr); }

// ---------------------------------------------------------------- windows

void SdlBackend::WindowCreated(Window* w) {
    Win* win = new Win(w);
    if (wins_.empty()) {
        // The first window starts at the start scale, or smaller until the
        // whole of it fits on the display.
        Size one = desktop.FrameOwnSize(w);
        SDL_Rect room;
        if (SDL_GetDisplayUsableBounds(0, &room) != 0 && SDL_GetDisplayBounds(0, &room) != 0)
            room = {0, 0, one.cx * startScale_, one.cy * startScale_};
        desktop.SetScale(screen::FitScale(one, {room.w, room.h}, startScale_));
    }
    Size size = desktop.FrameSize(w);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    SDL_Window* sdl = SDL_CreateWindow(ViewOf(w).title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       size.cx, size.cy, flags);
    if (!sdl) {  // the program goes on without a visible window
        delete win;
        return;
    }
    // Smaller than the scale's whole picture it cannot be made.
    Size least = desktop.FrameOwnSize(w);
    SDL_SetWindowMinimumSize(sdl, least.cx, least.cy);
    win->sdl = sdl;
    win->id = SDL_GetWindowID(sdl);
    wins_.push_back(win);
    SetIcon(sdl, ViewOf(w).icon);
    WindowChanged(w);
}

void SdlBackend::WindowChanged(Window* w) {
    Win* win = Find(w);
    if (!win || win->gone) return;
    const WindowView v = ViewOf(w);
    if (v.title != SDL_GetWindowTitle(win->sdl)) SDL_SetWindowTitle(win->sdl, v.title.c_str());
    int cw = 0, ch = 0;
    SDL_GetWindowSize(win->sdl, &cw, &ch);
    Size size = desktop.FrameSize(w);
    if (!win->userSized && v.size.cx > 0 && v.size.cy > 0 && (cw != size.cx || ch != size.cy))
        SDL_SetWindowSize(win->sdl, size.cx, size.cy);
    Uint32 f = SDL_GetWindowFlags(win->sdl);
    // A minimised window is unmapped, so SDL calls it hidden as well.
    if (v.visible && (f & SDL_WINDOW_HIDDEN) && !(f & SDL_WINDOW_MINIMIZED)) {
        SDL_ShowWindow(win->sdl);
        SDL_RaiseWindow(win->sdl);
        // Without a window manager nobody else gives the new window the keyboard.
        SDL_SetWindowInputFocus(win->sdl);
    } else if (!v.visible && !(f & SDL_WINDOW_HIDDEN)) {
        SDL_HideWindow(win->sdl);
    }
    f = SDL_GetWindowFlags(win->sdl);
    if (v.visible && v.minimized && !(f & SDL_WINDOW_MINIMIZED)) SDL_MinimizeWindow(win->sdl);
    if (v.visible && !v.minimized && (f & SDL_WINDOW_MINIMIZED)) SDL_RestoreWindow(win->sdl);
    win->full = true;
    win->barDirty = true;
    if (dirtySince_ < 0) dirtySince_ = Elapsed();
}

void SdlBackend::WindowDestroyed(Window* w) {
    Win* win = Find(w);
    if (!win) return;
    ForgetCaret(w);
    wins_.erase(std::remove(wins_.begin(), wins_.end(), win), wins_.end());
    if (win->gone) X11ForgetWindow(win->sdl);
    SDL_DestroyWindow(win->sdl);
    delete win;
}

void SdlBackend::SurfaceChanged(Window* w, const Rect& r0) {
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

void SdlBackend::Present(Win& win) {
    Window* w = win.w;
    const WindowView v = ViewOf(w);
    if (!v.visible || v.minimized || v.destroyed || win.gone) return;
    SDL_Surface* s = SDL_GetWindowSurface(win.sdl);
    if (!s) return;
    const int bar = desktop.BarHeight(w), scale = Scale();
    std::vector<SDL_Rect> rects;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    if (win.full) {
        // Around a frame smaller than its window: black.
        Size d = desktop.FrameSize(w);
        if (win.ox > 0 || win.oy > 0 || d.cx < s->w || d.cy < s->h) {
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
            rects.push_back({0, 0, s->w, s->h});
        }
    }
    if (bar && (win.barDirty || win.full)) {
        const Bitmap& b = desktop.Bar(w);
        CopyToSurface(s, b, {0, 0, b.width, b.height}, win.ox, win.oy);
        rects.push_back({win.ox, win.oy, b.width, bar});
    }
    std::vector<Rect> copy;
    if (win.full) {
        copy.push_back({0, 0, v.surface.width, v.surface.height});
    } else if (!win.dirty.Empty()) {
        // Rectangles that mostly fill their bounding box go as that box: one
        // transfer costs less than several.
        const std::vector<Rect>& dirty = win.dirty.List();
        Rect all = win.dirty.Bounds();
        long long sum = 0;
        for (const Rect& d : dirty) sum += Area(d);
        if (dirty.size() == 1 || Area(all) <= 2 * sum) copy.push_back(all);
        else copy = dirty;
    }
    const Rect& caretRect = Caret().rect;
    bool caretHere = Caret().window == w;
    bool caretTouched = false;
    for (const Rect& r : copy) {
        Rect d = DeviceRect(w, win.ox, win.oy, r);
        CopyScaledToSurface(s, v.surface, r, scale, d.left, d.top);
        rects.push_back({d.left, d.top, d.right - d.left, d.bottom - d.top});
        if (caretHere && r.Meets(caretRect)) caretTouched = true;
    }
    if (caretTouched) {
        // Put back the pixels under the caret, then draw it once over them.
        Rect c = caretRect.Intersect({0, 0, v.surface.width, v.surface.height});
        if (!c.Empty()) {
            Rect d = DeviceRect(w, win.ox, win.oy, c);
            CopyScaledToSurface(s, v.surface, c, scale, d.left, d.top);
            if (Caret().on) InvertOnSurface(s, d);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(win.sdl, rects.data(), int(rects.size()));
    win.dirty.Clear();
    win.full = false;
    win.barDirty = false;
}

void SdlBackend::Layout(Win& win) {
    int cw = 0, ch = 0;
    SDL_GetWindowSize(win.sdl, &cw, &ch);
    Size now = desktop.FrameSize(win.w);
    if (cw != now.cx || ch != now.cy) win.userSized = true;
    desktop.SetScale(screen::FitScale(desktop.FrameOwnSize(win.w), {cw, ch}, MaxScale));
    Size d = desktop.FrameSize(win.w);
    win.ox = std::max(0, (cw - d.cx) / 2);
    win.oy = std::max(0, (ch - d.cy) / 2);
    win.full = true;
    win.barDirty = true;
    for (Win* other : wins_) other->full = true;  // every frame is at the new scale
    if (dirtySince_ < 0) dirtySince_ = Elapsed();
}

void SdlBackend::ToggleFullscreen(Win& win) {
    win.fullscreen = !win.fullscreen;
    win.userSized = true;
    if (X11HasWindowManager() || std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
        SDL_SetWindowFullscreen(win.sdl, win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (win.fullscreen) {
        // Without a window manager nobody answers a request for fullscreen:
        // the window covers its display itself, without a border.
        SDL_GetWindowPosition(win.sdl, &win.windowed.x, &win.windowed.y);
        SDL_GetWindowSize(win.sdl, &win.windowed.w, &win.windowed.h);
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(win.sdl), 0), &screen) != 0) return;
        SDL_SetWindowBordered(win.sdl, SDL_FALSE);
        SDL_SetWindowPosition(win.sdl, screen.x, screen.y);
        SDL_SetWindowSize(win.sdl, screen.w, screen.h);
        SDL_RaiseWindow(win.sdl);
    } else {
        SDL_SetWindowBordered(win.sdl, SDL_TRUE);
        SDL_SetWindowSize(win.sdl, win.windowed.w, win.windowed.h);
        SDL_SetWindowPosition(win.sdl, win.windowed.x, win.windowed.y);
    }
    Layout(win);
}

void SdlBackend::PresentAll() {
    if (dirtySince_ < 0) return;
    dirtySince_ = -1;
    for (Win* win : wins_)
        if (win->full || win->barDirty || !win->dirty.Empty()) Present(*win);
}

// ---------------------------------------------------------------- cursors

void SdlBackend::CursorChanged(CursorShape shape) {
    std::size_t i = std::size_t(shape);
    if (i >= std::size(cursors_)) i = 0;
    if (!cursors_[i]) cursors_[i] = MakeCursor(CursorShape(i));
    if (cursors_[i]) SDL_SetCursor(cursors_[i]);
}

void SdlBackend::ShowFrame(Window* w, const Bitmap* image) {
    Win* win = Find(w);
    if (!win || win->gone) return;
    if (!image) {
        win->full = true;
        if (dirtySince_ < 0) dirtySince_ = Elapsed();
        PresentAll();
        return;
    }
    PresentAll();
    SDL_Surface* s = SDL_GetWindowSurface(win->sdl);
    if (!s) return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    CopyToSurface(s, *image, {0, 0, image->width, image->height}, win->ox, win->oy);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_Rect r{win->ox, win->oy, std::min(image->width, s->w - win->ox), std::min(image->height, s->h - win->oy)};
    if (r.w > 0 && r.h > 0) SDL_UpdateWindowSurfaceRects(win->sdl, &r, 1);
}

// ---------------------------------------------------------------- panels

SDL_Window* SdlBackend::ParentOf(Window* owner) {
    if (!panels_.Empty()) return panels_.Top()->sdl;
    Win* win = Find(owner ? owner : MainWindowOf());
    if (!win) win = Find(MainWindowOf());
    return win ? win->sdl : nullptr;
}

int SdlBackend::OpenPanel(Window* owner, const char* caption, Size size, bool typing) {
    SDL_Window* parent = ParentOf(owner);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (parent) {
        int px, py, pw, ph;
        SDL_GetWindowPosition(parent, &px, &py);
        SDL_GetWindowSize(parent, &pw, &ph);
        x = std::max(0, px + (pw - size.cx) / 2);
        y = std::max(0, py + (ph - size.cy) / 2);
    }
    SDL_Window* sdl = SDL_CreateWindow(caption, x, y, size.cx, size.cy, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
    if (!sdl) return 0;
    PanelWin& p = panels_.Open();
    p.sdl = sdl;
    p.sdlId = SDL_GetWindowID(sdl);
    p.parent = parent;
    if (parent) SDL_SetWindowModalFor(sdl, parent);
    SDL_ShowWindow(sdl);
    SDL_RaiseWindow(sdl);
    SDL_SetWindowInputFocus(sdl);
    if (typing) SDL_StartTextInput();
    return p.id;
}

void SdlBackend::ShowPanel(int panel, const Bitmap& pixels) {
    PanelWin* p = panels_.Find(panel);
    if (!p || p->gone) return;
    SDL_Surface* s = SDL_GetWindowSurface(p->sdl);
    if (!s) return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    CopyToSurface(s, pixels, {0, 0, pixels.width, pixels.height}, 0, 0);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(p->sdl);
}

void SdlBackend::ClosePanel(int panel) {
    std::unique_ptr<PanelWin> p = panels_.Close(panel);
    if (!p) return;
    // The keyboard goes back to the parent before this window goes: without
    // a window manager, the focus of a destroyed window would go nowhere.
    // (The parent may have gone before it: the program's end from a box.)
    if (p->parent && Alive(p->parent)) {
        SDL_RaiseWindow(p->parent);
        SDL_SetWindowInputFocus(p->parent);
    }
    if (p->gone) X11ForgetWindow(p->sdl);
    SDL_DestroyWindow(p->sdl);
    if (panels_.Empty()) SDL_StopTextInput();
}

// ---------------------------------------------------------------- sound, end

void SdlBackend::PlayWave(const WaveData* wave) { PlaySound(wave); }

void SdlBackend::Shutdown() {
    StopAudio();
    StopControllers();
    for (Win* win : wins_) {
        if (!X11DisplayLost()) SDL_DestroyWindow(win->sdl);  // no display to ask
        delete win;
    }
    wins_.clear();
    for (SDL_Cursor*& c : cursors_)
        if (c) SDL_FreeCursor(c), c = nullptr;
    // SDL_Quit is left out on purpose: the process ends right after this,
    // and SDL_Quit would unload the libraries SDL opened at run time, after
    // which the leak checker can no longer tell whose their allocations were.
}

}  // namespace plat::sdl

namespace plat {
std::unique_ptr<Backend> MakeSdlBackend(const Settings& s, std::string* error) {
    auto b = std::make_unique<sdl::SdlBackend>(s);
    if (!b->Start(error)) return nullptr;
    return b;
}
}  // namespace plat

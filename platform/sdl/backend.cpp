// backend.cpp - the SDL2 backend: windows, presentation, events and clock.
//
// Each top-level window of the layer is an SDL window of its client size
// with the menu bar above it. The window's pixels live in Window::surface
// (the core's); changes are gathered as rectangles and put on the display in
// one update: before the program waits or sleeps, and at least every 4 ms
// while it keeps drawing. SDL events become input messages in the core's
// queue (keys with virtual-key codes, mouse in client coordinates); a click
// on the bar, Alt and F10 become the menu-bar message that starts modal menu
// tracking (menubar.cpp). The caret blinks over the presented pixels
// without touching the window's own. Depends on SDL2 and on the core's queue
// and window state (internal.h). Does not draw the menu bar's contents
// (menubar.cpp), boxes and dialogs (dialogs.cpp) or play sound (audio.cpp).
#include "sdl_backend.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat::sdl {
namespace {

SdlBackend* theSdl = nullptr;

constexpr double PresentInterval = 4;  // ms: the most the screen lags while drawing goes on
constexpr int IdleWait = 8;            // ms: the longest wait of a program polling an empty queue
constexpr double BlinkTime = 530;      // ms: each phase of the caret's blink
constexpr std::size_t MaxDirty = 16;   // rectangles kept apart before they are joined
constexpr double MenuPatience = 500;   // ms: events wait for a menu that is about to open

Rect Join(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}
bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Inside(const Rect& in, const Rect& out) {
    return in.left >= out.left && in.top >= out.top && in.right <= out.right && in.bottom <= out.bottom;
}
bool Meet(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
long long Area(const Rect& r) { return Empty(r) ? 0 : (long long)(r.right - r.left) * (r.bottom - r.top); }

std::uintptr_t ButtonFlags(Uint32 state) {
    std::uintptr_t f = 0;
    if (state & SDL_BUTTON_LMASK) f |= ButtonLeftFlag;
    if (state & SDL_BUTTON_RMASK) f |= ButtonRightFlag;
    if (state & SDL_BUTTON_MMASK) f |= ButtonMiddleFlag;
    return f;
}

void SetIcon(SDL_Window* sdl, const Window* w) {
    if (!w->cls) return;
    const Icon* icon = w->cls->wc.smallIcon ? w->cls->wc.smallIcon : w->cls->wc.icon;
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

SdlBackend& Sdl() { return *theSdl; }

SdlBackend::SdlBackend(const Settings& s) : settings_(s), start_(std::chrono::steady_clock::now()) {}

SdlBackend::~SdlBackend() {
    if (theSdl == this) theSdl = nullptr;
}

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
    videoStarted_ = true;
    theSdl = this;
    SDL_StopTextInput();
    StartAudio();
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
std::uint32_t SdlBackend::Now() { return std::uint32_t(std::uint64_t(Elapsed())); }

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

void SdlBackend::QueueMenuBar(Window* w, std::uintptr_t how) {
    QueueInput({w, MsgMenuBar, how, 0, Now()});
    menuPending_ = Elapsed();
}

bool SdlBackend::MayTakeEvents() {
    // What follows the opening of a menu (the keys and clicks that choose in
    // it) stays in SDL's queue for the menu's own loop. Half a second at
    // most, should the program not take the menu-bar message.
    if (menuPending_ >= 0 && Elapsed() - menuPending_ > MenuPatience) menuPending_ = -1;
    return menuPending_ < 0;
}

void SdlBackend::Pump(bool idle) {
    SDL_Event e;
    if (idle) {
        PresentAll();
        IdleAudio();
        int t = IdleWait, u = UntilBlink(), r = RunControllerRepeats(Now());
        if (u >= 0 && u < t) t = u;
        if (r >= 0 && r < t) t = r;
        if (!MayTakeEvents()) SDL_Delay(1);
        else if (SDL_WaitEventTimeout(&e, t)) HandleEvent(e);
        BlinkCaret();
    }
    while (MayTakeEvents() && SDL_PollEvent(&e)) HandleEvent(e);
    RunControllerRepeats(Now());
    if (dirtySince_ >= 0 && Elapsed() - dirtySince_ >= PresentInterval) PresentAll();
}

bool SdlBackend::Wait() {
    PresentAll();
    IdleAudio();
    for (;;) {
        if (!MayTakeEvents()) {  // the menu-bar message waits in the queue
            SDL_Delay(1);
            return true;
        }
        SDL_Event e;
        int t = UntilBlink(), r = RunControllerRepeats(Now());
        if (InputWaiting()) return true;  // a held button's repeat
        if (r >= 0 && (t < 0 || r < t)) t = r;
        int got = t < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, std::max(t, 1));
        if (got) {
            HandleEvent(e);
            while (MayTakeEvents() && SDL_PollEvent(&e)) HandleEvent(e);
            PresentAll();
            return true;
        }
        BlinkCaret();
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

SDL_Window* SdlBackend::SdlWindowOf(Window* w) {
    Win* win = Find(w);
    return win ? win->sdl : nullptr;
}

void SdlBackend::AddModal(ModalWindow* m) { modals_.push_back(m); }
void SdlBackend::RemoveModal(ModalWindow* m) {
    modals_.erase(std::remove(modals_.begin(), modals_.end(), m), modals_.end());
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

void SdlBackend::HandleEvent(const SDL_Event& e) {
    if (HandleControllerEvent(e)) return;
    Uint32 id = WindowIdOf(e);
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT) {
        // Keys belong to the topmost box or dialog while one is open (its
        // owner takes none), whichever window SDL thinks has the keyboard;
        // without a focused window they go to the main window.
        if (!modals_.empty()) id = modals_.back()->Id();
        else if (!id && !wins_.empty()) id = wins_.front()->id;
    }
    if (!id) return;
    for (ModalWindow* m : modals_)
        if (m->Id() == id) {
            if (e.type == SDL_KEYUP) KeyUpElsewhere(e.key);
            m->OnEvent(e);
            return;
        }
    Win* win = FindSdl(id);
    if (!win || win->w->destroyed) return;
    Window* w = win->w;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED: win->full = true; Present(*win); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:  // a window manager that sizes windows itself
            win->full = true;
            if (dirtySince_ < 0) dirtySince_ = Elapsed();
            break;
        // Window actions go through the queue, in order with the input.
        case SDL_WINDOWEVENT_CLOSE: QueueInput({w, MsgUserClose, 0, 0, 0}); break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!w->minimized) QueueInput({w, MsgUserMinimize, 0, 0, 0});
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (w->minimized && !(SDL_GetWindowFlags(win->sdl) & SDL_WINDOW_MINIMIZED)) {
                QueueInput({w, MsgUserRestore, 0, 0, 0});
                // A restored window takes the keyboard (a window manager would
                // see to that; without one the focus stays nowhere).
                SDL_SetWindowInputFocus(win->sdl);
            }
            win->full = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            // The lock keys may have changed while another window had the keyboard.
            win->altAlone = false;
            SDL_Keymod mod = SDL_GetModState();
            SyncLockKeys((mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0);
            break;
        }
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // While a box or dialog is open its owner takes no keys.
        if (modals_.empty()) HandleKey(*win, e.key);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: HandleMouse(*win, e); break;
    default: break;
    }
}

void SdlBackend::KeyUpElsewhere(const SDL_KeyboardEvent& k) {
    // The program's key table must not keep a key down for ever (a modifier
    // held would change every character after it): releases that a box, a
    // dialog or a menu took still reach the queue, which keeps its table and
    // drops them while a modal loop runs.
    if (k.type != SDL_KEYUP || wins_.empty()) return;
    Win& main = *wins_.front();
    main.altAlone = false;
    HandleKey(main, k);
}

void SdlBackend::HandleKey(Win& win, const SDL_KeyboardEvent& k) {
    Window* w = win.w;
    int code = VirtualKeyOf(k.keysym.scancode, (k.keysym.mod & KMOD_NUM) != 0);
    if (!code) return;
    bool down = k.type == SDL_KEYDOWN;
    bool hasMenu = w->menu && !w->menu->items.empty();
    Msg m;
    m.window = w;
    m.time = Now();
    m.wparam = std::uintptr_t(code);
    // lparam: repeat count 1, scan code, bit 30 the key was down before,
    // bit 31 the key is going up.
    m.lparam = std::intptr_t(1 | (k.keysym.scancode & 0xFF) << 16 | ((!down || k.repeat) ? 1 << 30 : 0) |
                             (down ? 0u : 1u << 31));
    if (down) {
        if (code == vk::Menu) {
            if (!k.repeat) win.altAlone = true;
        } else {
            win.altAlone = false;
        }
        if (hasMenu && code == vk::F1 + 9 && !(k.keysym.mod & (KMOD_SHIFT | KMOD_CTRL))) {
            QueueMenuBar(w, 0);
            return;
        }
        if (hasMenu && (k.keysym.mod & KMOD_ALT) && !(k.keysym.mod & KMOD_CTRL) && code != vk::Menu) {
            int ch = (code >= vk::KeyA && code <= vk::KeyA + 25) || (code >= vk::Key0 && code <= vk::Key0 + 9)
                         ? std::tolower(code) : 0;
            int title = ch ? MenuTitleByMnemonic(*w->menu, ch) : -1;
            if (title >= 0) {
                QueueMenuBar(w, std::uintptr_t(1 + title));
                return;
            }
        }
        m.message = MsgKeyDown;
        QueueInput(m);
    } else {
        m.message = MsgKeyUp;
        QueueInput(m);
        if (code == vk::Menu && win.altAlone && hasMenu) QueueMenuBar(w, 0);
        win.altAlone = false;
    }
}

void SdlBackend::HandleMouse(Win& win, const SDL_Event& e) {
    Window* w = win.w;
    int bar = BarHeight(w);
    if (e.type == SDL_MOUSEMOTION) {
        int y = e.motion.y - bar;
        bool held = (e.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK)) != 0;
        if (!held) win.pressedInClient = false;
        if (!modals_.empty() || (y < 0 && !(held && win.pressedInClient))) return;
        QueueInput({w, MsgMouseMove, ButtonFlags(e.motion.state), PackPoint(e.motion.x, y), Now()});
        return;
    }
    const SDL_MouseButtonEvent& b = e.button;
    int y = b.y - bar;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    win.altAlone = false;
    if (!down && (swallowUp_ & SDL_BUTTON(b.button))) {
        // The release of a press that ended menu tracking.
        swallowUp_ &= ~Uint32(SDL_BUTTON(b.button));
        return;
    }
    if (down && y < 0) {
        // The menu bar answers even while a box is open: its commands go on.
        int title = w->menu ? MenuTitleAt(*w->menu, b.x) : -1;
        if (b.button == SDL_BUTTON_LEFT && title >= 0)
            QueueMenuBar(w, std::uintptr_t(1 + title));
        return;
    }
    if (!modals_.empty()) return;
    if (down) win.pressedInClient = true;
    else if (y < 0 && !win.pressedInClient) return;
    std::uint32_t msg;
    switch (b.button) {
    case SDL_BUTTON_LEFT: msg = down ? MsgLButtonDown : MsgLButtonUp; break;
    case SDL_BUTTON_MIDDLE: msg = down ? MsgMButtonDown : MsgMButtonUp; break;
    case SDL_BUTTON_RIGHT: msg = down ? MsgRButtonDown : MsgRButtonUp; break;
    default: return;
    }
    QueueInput({w, msg, ButtonFlags(SDL_GetMouseState(nullptr, nullptr)), PackPoint(b.x, y), Now()});
}

// ---------------------------------------------------------------- windows

void SdlBackend::WindowCreated(Window* w) {
    int bar = BarHeight(w);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    SDL_Window* sdl = SDL_CreateWindow(w->title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       std::max(w->normalWidth, 1), std::max(w->normalHeight + bar, 1), flags);
    if (!sdl) return;  // the program goes on without a visible window
    Win* win = new Win;
    win->w = w;
    win->sdl = sdl;
    win->id = SDL_GetWindowID(sdl);
    wins_.push_back(win);
    SetIcon(sdl, w);
    WindowChanged(w);
}

void SdlBackend::WindowChanged(Window* w) {
    Win* win = Find(w);
    if (!win) return;
    if (w->title != SDL_GetWindowTitle(win->sdl)) SDL_SetWindowTitle(win->sdl, w->title.c_str());
    int cw = 0, ch = 0, bar = BarHeight(w);
    SDL_GetWindowSize(win->sdl, &cw, &ch);
    if (w->normalWidth > 0 && w->normalHeight > 0 && (cw != w->normalWidth || ch != w->normalHeight + bar))
        SDL_SetWindowSize(win->sdl, w->normalWidth, w->normalHeight + bar);
    Uint32 f = SDL_GetWindowFlags(win->sdl);
    // A minimised window is unmapped, so SDL calls it hidden as well.
    if (w->visible && (f & SDL_WINDOW_HIDDEN) && !(f & SDL_WINDOW_MINIMIZED)) {
        SDL_ShowWindow(win->sdl);
        SDL_RaiseWindow(win->sdl);
        // Without a window manager nobody else gives the new window the keyboard.
        SDL_SetWindowInputFocus(win->sdl);
    } else if (!w->visible && !(f & SDL_WINDOW_HIDDEN)) {
        SDL_HideWindow(win->sdl);
    }
    f = SDL_GetWindowFlags(win->sdl);
    if (w->visible && w->minimized && !(f & SDL_WINDOW_MINIMIZED)) SDL_MinimizeWindow(win->sdl);
    if (w->visible && !w->minimized && (f & SDL_WINDOW_MINIMIZED)) SDL_RestoreWindow(win->sdl);
    win->full = true;
    win->barDirty = true;
    if (dirtySince_ < 0) dirtySince_ = Elapsed();
}

void SdlBackend::WindowDestroyed(Window* w) {
    Win* win = Find(w);
    if (!win) return;
    if (caretWindow_ == w) caretWindow_ = nullptr, caretVisible_ = false;
    wins_.erase(std::remove(wins_.begin(), wins_.end(), win), wins_.end());
    SDL_DestroyWindow(win->sdl);
    delete win;
}

void SdlBackend::SurfaceChanged(Window* w, const Rect& r0) {
    Win* win = Find(w);
    if (!win) return;
    Rect r{std::max(r0.left, 0), std::max(r0.top, 0), std::min(r0.right, w->surface.width),
           std::min(r0.bottom, w->surface.height)};
    if (Empty(r)) return;
    double now = Elapsed();
    if (!win->full) {
        bool kept = false;
        for (Rect& d : win->dirty)
            if (Inside(r, d)) { kept = true; break; }
        if (!kept) {
            if (win->dirty.size() >= MaxDirty) {
                Rect all = r;
                for (const Rect& d : win->dirty) all = Join(all, d);
                win->dirty.assign(1, all);
            } else {
                win->dirty.push_back(r);
            }
        }
    }
    if (dirtySince_ < 0) dirtySince_ = now;
    else if (now - dirtySince_ >= PresentInterval) PresentAll();
}

void SdlBackend::DrawBar(Win& win) {
    int width = std::max(win.w->normalWidth, 1);
    win.bar.Resize(width, MenuBarHeight);
    DrawMenuBar(win.bar, *win.w->menu, -1, false);
}

void SdlBackend::Present(Win& win) {
    Window* w = win.w;
    if (!w->visible || w->minimized || w->destroyed) return;
    SDL_Surface* s = SDL_GetWindowSurface(win.sdl);
    if (!s) return;
    int bar = BarHeight(w);
    std::vector<SDL_Rect> rects;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    if (bar && (win.barDirty || win.full)) {
        DrawBar(win);
        Bitmap* b = win.bar.Pixels();
        CopyToSurface(s, *b, {0, 0, b->width, b->height}, 0, 0);
        rects.push_back({0, 0, s->w, bar});
    }
    std::vector<Rect> copy;
    if (win.full) {
        copy.push_back({0, 0, w->surface.width, w->surface.height});
    } else if (!win.dirty.empty()) {
        // Rectangles that mostly fill their bounding box go as that box: one
        // transfer costs less than several.
        Rect all = win.dirty[0];
        long long sum = 0;
        for (const Rect& d : win.dirty) all = Join(all, d), sum += Area(d);
        if (win.dirty.size() == 1 || Area(all) <= 2 * sum) copy.push_back(all);
        else copy = win.dirty;
    }
    bool caretHere = caretWindow_ == w && caretVisible_;
    bool caretTouched = false;
    for (const Rect& r : copy) {
        CopyToSurface(s, w->surface, r, r.left, r.top + bar);
        rects.push_back({r.left, r.top + bar, r.right - r.left, r.bottom - r.top});
        if (caretHere && Meet(r, caretRect_)) caretTouched = true;
    }
    if (caretTouched) {
        // Put back the pixels under the caret, then draw it once over them.
        Rect c{std::max(caretRect_.left, 0), std::max(caretRect_.top, 0),
               std::min(caretRect_.right, w->surface.width), std::min(caretRect_.bottom, w->surface.height)};
        if (!Empty(c)) {
            CopyToSurface(s, w->surface, c, c.left, c.top + bar);
            if (caretOn_) {
                Uint8* base = static_cast<Uint8*>(s->pixels);
                int bpp = s->format->BytesPerPixel;
                for (int y = c.top; y < c.bottom && y + bar < s->h; ++y)
                    for (int x = c.left; x < c.right && x < s->w; ++x) {
                        Uint8* p = base + std::size_t(y + bar) * std::size_t(s->pitch) + std::size_t(x) * bpp;
                        for (int i = 0; i < bpp; ++i) p[i] = Uint8(~p[i]);
                    }
            }
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(win.sdl, rects.data(), int(rects.size()));
    win.dirty.clear();
    win.full = false;
    win.barDirty = false;
}

void SdlBackend::PresentAll() {
    if (dirtySince_ < 0) return;
    dirtySince_ = -1;
    for (Win* win : wins_)
        if (win->full || win->barDirty || !win->dirty.empty()) Present(*win);
}

// ---------------------------------------------------------------- caret and cursors

void SdlBackend::MarkCaret() {
    if (caretWindow_ && caretVisible_) SurfaceChanged(caretWindow_, caretRect_);
}

void SdlBackend::CaretChanged() {
    const CaretState& c = Caret();
    bool visible = c.window && c.exists && c.shown > 0 && Find(c.window);
    Rect r{c.x, c.y, c.x + std::max(c.width, 1), c.y + std::max(c.height, 1)};
    bool same = visible == caretVisible_ && c.window == caretWindow_ && r.left == caretRect_.left &&
                r.top == caretRect_.top && r.right == caretRect_.right && r.bottom == caretRect_.bottom;
    if (same) return;
    MarkCaret();  // takes the old caret off
    caretWindow_ = visible ? c.window : nullptr;
    caretVisible_ = visible;
    caretRect_ = r;
    caretOn_ = true;
    caretToggle_ = Elapsed() + BlinkTime;
    MarkCaret();
}

int SdlBackend::UntilBlink() const {
    if (!caretVisible_) return -1;
    return std::max(0, int(caretToggle_ - Elapsed()));
}

void SdlBackend::BlinkCaret() {
    if (!caretVisible_ || Elapsed() < caretToggle_) return;
    caretOn_ = !caretOn_;
    caretToggle_ = Elapsed() + BlinkTime;
    MarkCaret();
    PresentAll();
}

void SdlBackend::CursorChanged(CursorShape shape) {
    static constexpr SDL_SystemCursor Map[] = {
        SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
        SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_SIZEALL,   SDL_SYSTEM_CURSOR_SIZENESW,
        SDL_SYSTEM_CURSOR_SIZENS,  SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_ARROW,   SDL_SYSTEM_CURSOR_WAIT,
    };
    std::size_t i = std::size_t(shape);
    if (i >= std::size(Map)) i = 0;
    if (!cursors_[i]) {
        if (shape == CursorShape::UpArrow) {
            // SDL has no upward arrow: draw one, 16 x 16, hot spot at its tip.
            static const char* rows[16] = {
                "       X        ", "      XXX       ", "     XX.XX      ", "    XX...XX     ",
                "   XX.....XX    ", "  XXXXX.XXXXX   ", "      X.X       ", "      X.X       ",
                "      X.X       ", "      X.X       ", "      X.X       ", "      X.X       ",
                "      X.X       ", "      X.X       ", "      XXX       ", "                "};
            Uint8 data[32] = {}, mask[32] = {};
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    char ch = rows[y][x];
                    if (ch == 'X') data[y * 2 + x / 8] |= Uint8(0x80 >> (x % 8));
                    if (ch != ' ') mask[y * 2 + x / 8] |= Uint8(0x80 >> (x % 8));
                }
            cursors_[i] = SDL_CreateCursor(data, mask, 16, 16, 7, 0);
        }
        if (!cursors_[i]) cursors_[i] = SDL_CreateSystemCursor(Map[i]);
    }
    if (cursors_[i]) SDL_SetCursor(cursors_[i]);
}

// ---------------------------------------------------------------- menus, sound, end

int SdlBackend::TrackMenu(Window* w, std::uintptr_t how) {
    Win* win = Find(w);
    if (!win || !w->menu || w->menu->items.empty() || !w->visible || w->minimized) return 0;
    menuPending_ = -1;
    PresentAll();
    int chosen = RunMenuTracking(*this, *win, how, &swallowUp_);
    win->full = true;
    if (dirtySince_ < 0) dirtySince_ = Elapsed();
    PresentAll();
    return chosen;
}

void SdlBackend::PlayWave(const WaveData* wave) { PlaySound(wave); }

void SdlBackend::Shutdown() {
    StopAudio();
    StopControllers();
    for (Win* win : wins_) {
        SDL_DestroyWindow(win->sdl);
        delete win;
    }
    wins_.clear();
    for (SDL_Cursor*& c : cursors_)
        if (c) SDL_FreeCursor(c), c = nullptr;
    // SDL_Quit is left out on purpose: the process ends right after this,
    // and SDL_Quit would unload the libraries SDL opened at run time, after
    // which the leak checker can no longer tell whose their allocations were.
    videoStarted_ = false;
}

}  // namespace plat::sdl

namespace plat {
std::unique_ptr<Backend> MakeSdlBackend(const Settings& s, std::string* error) {
    auto b = std::make_unique<sdl::SdlBackend>(s);
    if (!b->Start(error)) return nullptr;
    return b;
}
}  // namespace plat

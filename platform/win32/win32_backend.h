// win32_backend.h - what the files of the Windows backend share.
//
// The backend object (top-level windows, scaled presentation of their
// surfaces, the window procedure's events, clock and waits), the native
// desktop it brings (the window's menu as a Win32 menu, MessageBoxW, the
// common dialogs), the key table, the system's cursors, sound through
// PlaySoundW and XInput controllers. Depends on the Windows API, the core
// (backend.h, event.h), objects.h's menus and the scale rule and changed
// rectangles shared with the other desktop backend (screen/). Only files of
// platform/win32 include it.
#pragma once

#include "backend.h"
#include "event.h"
#include "frame_keys.h"
#include "objects.h"
#include "screen/dirty_rects.h"
#include "screen/screen_backend.h"

#include <windows.h>
// The layer's own names that windows.h makes macros of its A and W forms;
// this backend calls the W forms by name.
#undef CreateFont
#undef CreateWindow
#undef DefWindowProc
#undef DispatchMessage
#undef FindResource
#undef GetMessage
#undef MessageBox
#undef PeekMessage
#undef PostMessage
#undef RegisterClass
#undef SendMessage
#undef TranslateMessage

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat::win32 {

// ---------------------------------------------------------------- the native desktop

// The menu-bar message of an item already chosen in the native menu: the
// command's number in the low 16 bits (the menu-bar message's own `how`,
// 0 or 1 + a title's index, stays far below this bit).
constexpr std::uintptr_t ChosenItem = std::uintptr_t(1) << 24;

// native_menu.cpp: a window's menu as a Win32 menu bar. A popup inside a
// popup whose items are all commands is a choice of one (Difficulty,
// Sound): its first item starts checked, and the item chosen takes the
// check mark from the others.
class NativeMenu {
public:
    NativeMenu() = default;
    NativeMenu(const NativeMenu&) = delete;
    NativeMenu& operator=(const NativeMenu&) = delete;
    ~NativeMenu();
    // Builds the bar from `menu` (null or empty: no bar).
    void Build(const Menu* menu);
    HMENU Bar() const { return bar_; }
    // Command `id` was chosen: moves the check mark of its choice, if any.
    void Chosen(int id);
    // The check marks of `popup` as the choices say (WM_INITMENUPOPUP).
    void Refresh(HMENU popup);
    // The index of the bar's title whose mnemonic is `ch` (any case), -1
    // when none has it.
    int TitleByMnemonic(wchar_t ch) const;

private:
    struct Choice {
        HMENU popup = nullptr;
        std::vector<int> ids;
        int checked = 0;
    };
    HMENU Popup(const Menu& menu, int depth);
    HMENU bar_ = nullptr;
    std::vector<Choice> choices_;
    std::vector<wchar_t> mnemonics_;  // of the bar's titles, lower case; 0: none
};

// native_desktop.cpp: the desktop of the Windows backend. The menu bar,
// its keyboard (Alt, F10, the mnemonics) and its tracking are Windows'
// own; the chosen item is queued as a menu-bar message (ChosenItem), so
// that the program takes it in order with its keys and the core's menu
// message turns it into the command, as with the drawn desktop. Keys and
// the mouse go to the program by the drawn frame's rules: Alt's key-down is
// held back while Alt may be the menu's, and neither F10 nor Alt with a
// title's mnemonic reaches it.
class NativeDesktop final : public plat::Desktop {
public:
    // What the desktop asks of its backend: the Win32 window of a window
    // (null: the main window's), that what was drawn is shown before a box
    // or dialog opens over it, and that a box opens (true) or has closed.
    struct Hooks {
        HWND (*hwndOf)(void* backend, const Window* w) = nullptr;
        void (*present)(void* backend) = nullptr;
        void (*boxed)(void* backend, bool open) = nullptr;
        void* backend = nullptr;
    };
    explicit NativeDesktop(Hooks hooks) : hooks_(hooks) {}

    bool Input(const ui::Event& e) override;
    void WindowCreated(Window* w) override;
    void WindowDestroyed(Window* w) override;
    int TrackMenu(Window* w, std::uintptr_t how) override;
    void MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) override;
    Answer ColourDialog(Window* owner, Colour& colour, Colour custom[16]) override;
    Answer FontDialog(Window* owner, LogFont& font) override;
    Answer FileDialog(Window* owner, bool save, plat::FileDialog& d) override;

    // The backend's side.
    NativeMenu* MenuOf(const Window* w);
    // The user chose item `id` of w's menu.
    void ItemChosen(Window* w, int id);
    // The native menu's loop took the keyboard (and the keys released in it).
    void MenuLoop() { keys_.MenuTook(); }
    // Mouse positions in the client area are divided by the scale.
    void SetScale(int scale) { scale_ = scale; }

private:
    bool Key(const ui::Event& e);
    void Mouse(const ui::Event& e);
    HWND Owner(const Window* w) { return hooks_.hwndOf ? hooks_.hwndOf(hooks_.backend, w) : nullptr; }
    void Present() {
        if (hooks_.present) hooks_.present(hooks_.backend);
    }
    // A box or dialog of Windows' own, from its opening to its end.
    struct Boxed {
        explicit Boxed(NativeDesktop& d);
        ~Boxed();
        Boxed(const Boxed&) = delete;
        Boxed& operator=(const Boxed&) = delete;
        NativeDesktop& desktop;
    };
    Hooks hooks_;
    std::map<const Window*, std::unique_ptr<NativeMenu>> menus_;
    int scale_ = 1;
    FrameKeys keys_;  // the keys that go to the program (the menu's are Windows')
};

// common_dialogs.cpp: the common dialogs, owned by `owner` (may be null).
Answer ColourDialogOf(HWND owner, Colour& colour, Colour custom[16]);
Answer FontDialogOf(HWND owner, LogFont& font);
Answer FileDialogOf(HWND owner, bool save, plat::FileDialog& d);

// ---------------------------------------------------------------- system pieces

// keyboard.cpp: the virtual-key code of a key message (0: none). The
// keypad's keys are keypad.h's, by whether Windows gave their Num Lock form.
int VirtualKeyOf(WPARAM wparam, LPARAM lparam);

// cursors.cpp: the system's cursor of a shape.
HCURSOR CursorOf(CursorShape shape);

// sound.cpp: a wave played asynchronously (null: the default sound),
// cutting off the one playing; StopSound ends it.
void PlayWave(const WaveData* wave);
void StopSound();

// xinput.cpp: controllers through XInput, loaded at run time (none without
// it). PollControllers reads them; the ms until the next poll is due.
void StartControllers();
int PollControllers(std::uint64_t now);
void StopControllers();

// dpi.cpp: the system's calls for dots per inch, asked for at run time so
// that a system without them still runs (at 96 dots per inch).
void BecomeDpiAware();
int DpiOf(HWND hwnd);  // the window's, or the system's when hwnd is null
// The outer rectangle of a window whose client area is `client` big.
SIZE OuterSize(SIZE client, DWORD style, bool menu, int dpi);

// present.cpp: a window's pixels on a device context: `r` (client pixels
// of `surface`) enlarged `scale` times at (ox, oy) of the window's client
// area; the caret rectangle `caret` (client pixels; empty: none) inverted
// over them.
void PresentRect(HDC dc, const Bitmap& surface, const Rect& r, int scale, int ox, int oy, const Rect& caret);

// ---------------------------------------------------------------- the backend

// Posted to a window of the program's: a step of the core's queue while a
// box of Windows' own is open (boxed_steps.cpp).
constexpr UINT BoxStepMessage = WM_APP + 1;

class Win32Backend final : public screen::DisplayBackend {
public:
    struct Win {
        Window* w = nullptr;
        HWND hwnd = nullptr;
        screen::DirtyRects dirty{16};  // client rectangles not yet presented
        bool full = true;              // present the whole client area again
        int ox = 0, oy = 0;            // where the enlarged surface sits in the client area
        bool userSized = false;        // resized, maximised or fullscreen: keep its size
        bool fullscreen = false;
        WINDOWPLACEMENT windowed{};    // where it was before fullscreen
        unsigned pressed = 0;          // mouse buttons (1 << ui::Event::button) pressed on it
        bool minimized = false;        // as Windows has it
        explicit Win(Window* w) : w(w) {}
    };

    explicit Win32Backend(const Settings& s);
    ~Win32Backend() override;
    bool Start(std::string* error);

    Size DisplaySize() override;
    std::uint32_t ReadTick() override;
    std::uint64_t Now() override;
    void Sleep(std::uint32_t ms) override;
    void Pump(bool idle) override;
    bool Wait() override;
    void WindowCreated(Window* w) override;
    void WindowChanged(Window* w) override;
    void WindowDestroyed(Window* w) override;
    void SurfaceChanged(Window* w, const Rect& r) override;
    void CursorChanged(CursorShape shape) override;
    void PlayWave(const WaveData* wave) override;
    void Shutdown() override;
    Desktop& GetDesktop() override { return desktop_; }
    const char* SystemName() override { return "Win32 on Windows"; }

    // The window procedure's (window_proc.cpp).
    LRESULT Message(Win& win, UINT msg, WPARAM wparam, LPARAM lparam);
    HWND HwndOf(const Window* w);

    // boxed_steps.cpp: while a box or dialog of Windows' own is open, its
    // loop runs instead of the program's. BoxOpened counts the boxes open;
    // a step, asked for with BoxStepMessage to one of the program's
    // windows whenever the core's queue holds something (at the box's
    // opening, after each message of Windows' to the program's windows and
    // after a step that left some), hands the core's posted and paint
    // messages to the program's windows without ever waiting, as the drawn
    // boxes' modal loop does.
    void BoxOpened(bool open);
    void AskForStep();
    void StepBoxed();

private:
    Win* Find(const Window* w);
    Win* FindHwnd(HWND hwnd);
    // Takes every message Windows has for this thread.
    void PumpMessages();
    // Waits up to `ms` (-1: without limit) for a message of Windows; true
    // when one came.
    bool WaitMessage(int ms);
    // The ms until something of the backend's own is due: a held
    // controller button's repeat, a controller poll, the caret's blink.
    int UntilNext(int most);
    void PresentAll();
    void Present(Win& win, HDC dc);
    void PaintWindow(Win& win);
    // The scale and place of the surface after the client area's size
    // changed: the largest whole factor that fits, centred.
    void Layout(Win& win);
    // The window's outer size for its surface at the current scale.
    SIZE FittingSize(Win& win);
    void ToggleFullscreen(Win& win);
    bool FullscreenKey(Win& win, WPARAM vk, LPARAM lparam, bool alt);
    ui::Event KeyEvent(Win& win, UINT msg, WPARAM wparam, LPARAM lparam);
    void MouseEvent(Win& win, UINT msg, WPARAM wparam, LPARAM lparam);
    // The caret's rectangle on win while it is in its shown phase, else empty.
    Rect ShownCaretOf(const Win& win) const;
    double Clock() override { return Elapsed(); }
    bool Shows(Window* w) override { return Find(w) != nullptr; }
    void MarkClient(Window* w, const Rect& r) override { SurfaceChanged(w, r); }

    Settings settings_;
    NativeDesktop desktop_{{[](void* b, const Window* w) { return static_cast<Win32Backend*>(b)->HwndOf(w); },
                            [](void* b) { static_cast<Win32Backend*>(b)->PresentAll(); },
                            [](void* b, bool open) { static_cast<Win32Backend*>(b)->BoxOpened(open); }, this}};
    // The boxes of Windows' own open, one inside the other, and for each
    // whether a step was running when it opened (boxed_steps.cpp).
    std::vector<bool> boxes_;
    bool stepping_ = false;    // StepBoxed is handing messages over
    bool holdPump_ = false;    // Pump leaves Windows' messages to the box's loop
    bool boxQuit_ = false;     // a quit message met in a step waits for the boxes to close
    bool stepAsked_ = false;   // a BoxStepMessage is on its way
    LARGE_INTEGER frequency_{}, start_{};
    std::vector<Win*> wins_;
    double dirtySince_ = -1;  // when the oldest change not yet presented was made
    int scale_ = 1;
    int startScale_ = 1;
    HCURSOR cursor_ = nullptr;
    double Elapsed() const;
};

}  // namespace plat::win32

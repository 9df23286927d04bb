// sdl_backend.h - what the files of the SDL2 backend share.
//
// The backend object (windows, presentation, events, clock), the canvas the
// layer draws its own pieces on (menu bar, popups, boxes, dialogs), the
// classic desktop colours, the key table and the modal windows of boxes and
// dialogs. Depends on SDL2 and on the layer's own raster and text functions
// (plat.h) for drawing text. Only files of platform/sdl include it.
#pragma once

#include "internal.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace plat::sdl {

// Height of the menu bar above the client area (caption and frames belong
// to the window manager).
constexpr int MenuBarHeight = 20;
inline int BarHeight(const Window* w) { return w && w->menu ? MenuBarHeight : 0; }

// Classic desktop colours, 0x00RRGGBB.
namespace ui {
constexpr std::uint32_t Face = 0xC0C0C0, Light = 0xFFFFFF, Shadow = 0x808080, Dark = 0x000000,
                        Select = 0x000080, SelectText = 0xFFFFFF, Text = 0x000000,
                        Field = 0xFFFFFF, Grey = 0x808080, FaceLight = 0xDFDFDF;
}

// Colour values (0x00BBGGRR) and device pixels (0x00RRGGBB).
constexpr std::uint32_t RgbOf(Colour c) {
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
constexpr Colour ColourOfRgb(std::uint32_t rgb) { return RgbOf(rgb); }

// A label with its '&' mnemonic: the text shown and the index of the
// underlined character (-1: none). "&&" shows one '&'.
struct Label {
    std::string shown;
    int mnemonic = -1;
};
Label ParseLabel(std::string_view text);
// The mnemonic character of a label, lower case, or 0.
int MnemonicOf(std::string_view text);

// The interface fonts (a sans-serif face of 8 points at 96 dpi).
Font* UiFont(bool bold = false);

// Pixels to draw on, with a memory context for text through the layer's own
// text functions.
class Canvas {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();
    void Resize(int width, int height);
    int Width() const { return bmp_ ? bmp_->width : 0; }
    int Height() const { return bmp_ ? bmp_->height : 0; }
    Bitmap* Pixels() const { return bmp_; }

    void Fill(Rect r, std::uint32_t rgb);
    void Frame(Rect r, std::uint32_t rgb);
    void HLine(int x0, int x1, int y, std::uint32_t rgb);  // x1 exclusive
    void VLine(int x, int y0, int y1, std::uint32_t rgb);  // y1 exclusive
    void Dotted(Rect r);  // the focus rectangle
    // Two-pixel bevels: raised (buttons, popups) and sunken (fields).
    void Raised(Rect r, bool pressed = false);
    void Sunken(Rect r);
    // Darkens the pixels of `r` by half (the shadow of popups).
    void Shade(Rect r);
    // Text with its top-left at (x, y); with `mnemonic` the '&' marker is
    // taken out and its character underlined.
    void Text(int x, int y, std::string_view s, std::uint32_t rgb, Font* font = nullptr,
              bool mnemonic = false);
    void TextCentred(Rect r, std::string_view s, std::uint32_t rgb, Font* font = nullptr,
                     bool mnemonic = false);
    int TextWidth(std::string_view s, Font* font = nullptr, bool mnemonic = false);
    int TextHeight(Font* font = nullptr);
    // Copies pixels of `src` (cut to both bitmaps).
    void CopyFrom(const Bitmap& src, Rect from, int dx, int dy);
    // A filled disc and a filled polygon with smoothed edges (icons).
    void Disc(double cx, double cy, double r, std::uint32_t rgb);
    void Triangle(double x0, double y0, double x1, double y1, double x2, double y2,
                  std::uint32_t rgb);

private:
    void Blend(int x, int y, std::uint32_t rgb, double cover);
    Dc* dc_ = nullptr;
    Bitmap* bmp_ = nullptr;
    Bitmap* old_ = nullptr;
};

// Copies `from` of `src` to (dx, dy) of an SDL surface, converting pixels.
void CopyToSurface(SDL_Surface* s, const Bitmap& src, Rect from, int dx, int dy);

// keyboard.cpp: the virtual-key code of a key (0: none). With Num Lock off
// the keypad gives the navigation keys.
int VirtualKeyOf(SDL_Scancode sc, bool numLock);

// A top-level window of the layer's own: a message box or a dialog. It draws
// itself on its canvas and takes the events of its SDL window while the
// modal loop runs.
class ModalWindow {
public:
    virtual ~ModalWindow();
    // Opens the SDL window centred over the owner; false when it cannot.
    bool Open(Window* owner, const char* caption, int width, int height);
    void Close();
    // Runs the core's modal loop until Finish; the other windows keep being
    // repainted and their menus keep answering meanwhile.
    void Run();
    void Finish();
    void Redraw();  // Draw, then present the whole window
    Uint32 Id() const { return id_; }
    virtual void Draw() = 0;
    virtual void OnEvent(const SDL_Event& e) = 0;

    SDL_Window* SdlWindow() const { return sdl; }

protected:
    Canvas canvas;
    SDL_Window* sdl = nullptr;
    bool done = false;

private:
    Uint32 id_ = 0;
    SDL_Window* parent_ = nullptr;
};

class SdlBackend final : public Backend {
public:
    struct Win {
        Window* w = nullptr;
        SDL_Window* sdl = nullptr;
        Uint32 id = 0;
        std::vector<Rect> dirty;  // client rectangles not yet presented
        bool full = true;         // present everything (bar included)
        Canvas bar;
        bool barDirty = true;
        bool altAlone = false;    // Alt went down and no other key since
        bool pressedInClient = false;  // a drag that began in the client area goes on there
    };

    explicit SdlBackend(const Settings& s);
    ~SdlBackend() override;
    bool Start(std::string* error);

    Size DisplaySize() override;
    std::uint32_t ReadTick() override;
    std::uint32_t Now() override;
    void Sleep(std::uint32_t ms) override;
    void Pump(bool idle) override;
    bool Wait() override;
    void WindowCreated(Window* w) override;
    void WindowChanged(Window* w) override;
    void WindowDestroyed(Window* w) override;
    void SurfaceChanged(Window* w, const Rect& r) override;
    void CaretChanged() override;
    void CursorChanged(CursorShape shape) override;
    int TrackMenu(Window* w, std::uintptr_t how) override;
    void MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) override;
    Answer ColourDialog(Window* owner, Colour& colour, Colour custom[16]) override;
    Answer FontDialog(Window* owner, LogFont& font) override;
    Answer FileDialog(Window* owner, bool save, plat::FileDialog& d) override;
    void PlayWave(const WaveData* wave) override;
    void Shutdown() override;

    // Presents what changed in every window now.
    void PresentAll();
    void Present(Win& win);
    // Handles one SDL event of any window.
    void HandleEvent(const SDL_Event& e);
    Win* Find(const Window* w);
    Win* FindSdl(Uint32 id);
    SDL_Window* SdlWindowOf(Window* w);
    // A key released in a box, a dialog or an open menu.
    void KeyUpElsewhere(const SDL_KeyboardEvent& k);
    void AddModal(ModalWindow* m);
    void RemoveModal(ModalWindow* m);
    SDL_Window* TopModalSdl() const { return modals_.empty() ? nullptr : modals_.back()->SdlWindow(); }
    // Milliseconds since start, for the layer's own intervals.
    double Elapsed() const;

private:

    void QueueMenuBar(Window* w, std::uintptr_t how);
    bool MayTakeEvents();
    void HandleKey(Win& win, const SDL_KeyboardEvent& k);
    void HandleMouse(Win& win, const SDL_Event& e);
    void DrawBar(Win& win);
    void BlinkCaret();
    int UntilBlink() const;  // ms until the caret blinks, -1 none
    void MarkCaret();

    Settings settings_;
    std::chrono::steady_clock::time_point start_;
    std::vector<Win*> wins_;
    std::vector<ModalWindow*> modals_;
    double dirtySince_ = -1;  // when the oldest change not yet presented was made
    // The caret as last drawn: its window, client rectangle and blink phase.
    Window* caretWindow_ = nullptr;
    Rect caretRect_;
    bool caretVisible_ = false;
    bool caretOn_ = false;  // in the shown phase of its blink
    double caretToggle_ = 0;  // when the blink phase changes next
    SDL_Cursor* cursors_[11] = {};
    bool videoStarted_ = false;
    double menuPending_ = -1;  // when a menu-bar message was queued and not yet tracked
    Uint32 swallowUp_ = 0;  // buttons (bit = SDL button) whose release is not the program's
};
SdlBackend& Sdl();

// menubar.cpp
void DrawMenuBar(Canvas& c, const Menu& menu, int hot, bool open);
int MenuTitleAt(const Menu& menu, int x);         // -1: none
int MenuTitleByMnemonic(const Menu& menu, int ch);  // -1: none
// Returns the chosen command or 0; the buttons pressed to leave the menu go
// into *pressed, so that their releases are not taken as the program's.
int RunMenuTracking(SdlBackend& b, SdlBackend::Win& win, std::uintptr_t how, Uint32* pressed);

// audio.cpp
void StartAudio();
void PlaySound(const WaveData* wave);
void IdleAudio();  // pauses the device once a sound has ended
void StopAudio();

// controllers.cpp: game controllers, connected at the start or later.
void StartControllers();
// True when `e` is a controller's (it has been dealt with).
bool HandleControllerEvent(const SDL_Event& e);
// Queues the repeats of a held button that have come due; returns the ms
// until the next one, -1 when none is held.
int RunControllerRepeats(std::uint32_t now);
void StopControllers();

// x11_errors.cpp: X protocol errors are reported instead of ending the process.
void InstallX11ErrorHandler();

}  // namespace plat::sdl

// sdl_backend.h - what the files of the SDL2 backend share.
//
// The backend object (windows, panels, scaled presentation, events, clock),
// copies onto SDL surfaces, cursors, the key table, audio, game controllers
// and what the X desktop tells (errors, density, window manager). Depends on SDL2, the core (backend.h, event.h)
// and the screen base with its drawn desktop (ui/ui.h), whose pixels it
// presents. Only files of platform/sdl include it.
#pragma once

#include "backend.h"
#include "screen/dirty_rects.h"
#include "screen/screen_backend.h"
#include "ui/ui.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

namespace plat::sdl {

// surface_copy.cpp: copies `from` of `src` to (dx, dy) of an SDL surface,
// converting pixels.
void CopyToSurface(SDL_Surface* s, const Bitmap& src, Rect from, int dx, int dy);
// The same, each pixel enlarged to a square of scale x scale.
void CopyScaledToSurface(SDL_Surface* s, const Bitmap& src, Rect from, int scale, int dx, int dy);
// Inverts the pixels of r on the surface (the part of r inside it).
void InvertOnSurface(SDL_Surface* s, const Rect& r);

// cursors.cpp: the SDL cursor of a shape (null when SDL has none).
constexpr std::size_t CursorShapes = std::size_t(CursorShape::Wait) + 1;
SDL_Cursor* MakeCursor(CursorShape shape);

// x11_desktop.cpp: the X11 display's dots per inch (0: unknown), and
// whether a window manager runs.
double X11Density();
bool X11HasWindowManager();

// keyboard.cpp: the virtual-key code of a key (0: none). The keypad's keys
// are keypad.h's, as Num Lock makes them.
int VirtualKeyOf(SDL_Scancode sc, bool numLock);

class SdlBackend final : public screen::ScreenBackend {
public:
    struct Win {
        Window* w = nullptr;
        SDL_Window* sdl = nullptr;
        Uint32 id = 0;
        screen::DirtyRects dirty{16};     // client rectangles not yet presented
        bool full = true;         // present everything (bar included)
        bool barDirty = true;
        // Where the frame (bar and client area, DeviceSize) sits in the SDL
        // window, centred on black when the window is larger.
        int ox = 0, oy = 0;
        bool userSized = false;   // resized by the user or made fullscreen: keep its size
        unsigned pressed = 0;     // buttons (1 << ui::Event::button) pressed on the frame
        bool fullscreen = false;
        bool gone = false;        // another client destroyed its X window
        SDL_Rect windowed{};      // where it was before it went fullscreen
        explicit Win(Window* w) : w(w) {}
    };
    // A box or dialog's window.
    struct PanelWin {
        int id = 0;
        SDL_Window* sdl = nullptr;
        Uint32 sdlId = 0;
        SDL_Window* parent = nullptr;
        bool gone = false;  // another client destroyed its X window
    };

    explicit SdlBackend(const Settings& s);
    ~SdlBackend() override;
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
    const char* SystemName() override { return "SDL2 on Linux"; }
    void ShowFrame(Window* w, const Bitmap* image) override;
    int OpenPanel(Window* owner, const char* caption, Size size, bool typing) override;
    void ShowPanel(int panel, const Bitmap& pixels) override;
    void ClosePanel(int panel) override;
    bool NextEvent(ui::Event& e, bool wait) override;
    unsigned HeldButtons() override;

private:
    // Presents what changed in every window now.
    void PresentAll();
    void Present(Win& win);
    // Handles one SDL event of any window.
    void HandleEvent(const SDL_Event& e);
    // A window-system event telling that another client destroyed one of
    // the windows: a panel's closes at once as by its close button (the box
    // or dialog ends); a frame's window is returned, to be closed as by the
    // user. Either is marked gone and never drawn on or shown again.
    Window* NoteDestroyed(const SDL_Event& e);
    // A window of ours that still exists on the display.
    bool Alive(SDL_Window* sdl) const;
    // The neutral form of an SDL event, addressed to the frame or panel of
    // its SDL window (`id`); false when the widgets take no such event.
    bool Translate(const SDL_Event& e, Uint32 id, ui::Event& out);
    Win* Find(const Window* w);
    Win* FindSdl(Uint32 id);
    PanelWin* FindPanel(Uint32 sdlId);
    // The SDL window a new panel belongs to: the topmost panel, else the
    // owner's window (or the main window's).
    SDL_Window* ParentOf(Window* owner);
    // Milliseconds since start, for the layer's own intervals.
    double Elapsed() const;
    double Clock() override { return Elapsed(); }
    bool Shows(Window* w) override { return Find(w) != nullptr; }
    void MarkClient(Window* w, const Rect& r) override { SurfaceChanged(w, r); }
    // Presents the whole window again.
    void Exposed(Window* w);
    // Carries out what SDL tells of a window: shown, moved, resized, closed.
    void WindowEvent(Win& win, const SDL_Event& e);
    // F11 and Alt+Enter: true when the key was one of them.
    bool FullscreenKey(Win& win, const SDL_Event& e);
    // Mouse events on the black around a frame smaller than its window are
    // nobody's: false for those.
    bool OnFrame(Win& win, const ui::Event& ev);
    // The scale and place of a window's frame after its size changed: the
    // largest whole factor that fits, centred.
    void Layout(Win& win);
    void ToggleFullscreen(Win& win);

    Settings settings_;
    std::chrono::steady_clock::time_point start_;
    std::vector<Win*> wins_;
    screen::PanelStack<PanelWin> panels_;
    double dirtySince_ = -1;  // when the oldest change not yet presented was made
    SDL_Cursor* cursors_[CursorShapes] = {};
    int startScale_ = 1;  // PLAT_SCALE, or the display's density over 96
};

// audio.cpp: the device opens at the first sound.
void PlaySound(const WaveData* wave);
void IdleAudio();  // pauses the device once a sound has ended
void StopAudio();

// controllers.cpp: game controllers, connected at the start or later.
void StartControllers();
// True when `e` is a controller's (it has been dealt with).
bool HandleControllerEvent(const SDL_Event& e);
void StopControllers();

// x11_errors.cpp: X protocol errors are reported instead of ending the
// process; a lost display ends it with status 0.
void InstallX11ErrorHandler();
bool X11DisplayLost();
// `e` tells that another client destroyed the X window of `window`.
bool X11WindowDestroyed(const SDL_Event& e, SDL_Window* window);
// Called before SDL_DestroyWindow of such a window, which would otherwise
// wait for ever for the display to report it unmapped.
void X11ForgetWindow(SDL_Window* window);

}  // namespace plat::sdl

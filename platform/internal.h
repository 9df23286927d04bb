// internal.h - what the platform layer's modules share among themselves.
//
// The objects behind the opaque handles of plat.h (windows, device contexts,
// bitmaps, pens, brushes, menus, icons), the settings, the event log, the
// input queue the backends fill, and the one table of functions every backend
// provides (Backend). Only files of platform/ include this header.
#pragma once

#include "plat.h"
#include "core/bmp_codec.h"  // BMP files: the layer's one reader and writer

#include <cstdarg>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- objects

struct Instance {
    ResourceTable table;
};

// A device bitmap: 32-bit 0x00RRGGBB pixels, rows top to bottom.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;
    bool stock = false;  // the 1 x 1 default bitmap of memory contexts
    std::uint32_t* Row(int y) { return px.data() + std::size_t(y) * std::size_t(width); }
};

struct Pen {
    int style = PenSolid, width = 1;
    Colour colour = 0;
    bool stock = false;
};

struct Brush {
    enum Kind { Solid, Hatch, Pattern, Null } kind = Solid;
    Colour colour = 0;              // solid and hatch
    int hatch = 0;                  // hatch style
    std::uint32_t pattern[64] = {};  // pattern: 8 x 8 device pixels 0x00RRGGBB, row by row
    bool stock = false;
};

struct FontFace;  // text.cpp: the FreeType face and glyph cache
struct Font {
    LogFont lf;
    bool stock = false;
    std::shared_ptr<FontFace> face;
};

struct Icon {
    struct Image { int width = 0, height = 0; std::vector<std::uint32_t> argb; };
    std::vector<Image> images;  // one per size
    bool stock = false;
};

struct Cursor {
    CursorShape shape = CursorShape::Arrow;
};

struct MenuItem {
    std::string text;  // with its '&' mnemonic marker
    int id = 0;
    bool separator = false;
    Menu* popup = nullptr;  // owned
};
struct Menu {
    std::vector<MenuItem> items;
};
// The menu resource format, one statement a line, '#' comments:
//   POPUP "&Game"         ... END
//   MENUITEM "&Quit" 40003
//   SEPARATOR
// Null with a message in *error when the text is malformed.
Menu* ParseMenu(const char* text, std::size_t size, std::string* error);

struct Window;

// A device context. Window contexts draw into their window's surface,
// memory contexts into the bitmap selected into them; information contexts
// draw nowhere.
struct Dc {
    enum Kind { Memory, WindowDc, Info } kind = Memory;
    Window* window = nullptr;  // WindowDc
    Bitmap* bitmap = nullptr;  // Memory: the selected bitmap (never null)
    Bitmap defaultBitmap;      // Memory: the 1 x 1 bitmap selected at creation
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    bool hasClip = false;
    Rect clip;                 // the clip rectangle, when hasClip
    bool inPaint = false;      // WindowDc between BeginPaint and EndPaint
    Rect paintClip;            // the update rectangle while inPaint
    Point pos;
    int rop2 = Rop2CopyPen;
    int bkMode = BkOpaque;
    Colour bkColour = 0xFFFFFF;
    Colour textColour = 0;
    int polyFillMode = FillAlternate;
    int graphicsMode = GraphicsCompatible;
};
Dc* NewWindowDc(Window* w);  // raster: a window context with the stock objects

// Where a context draws: the pixels and the rectangle that may be written
// (already cut to the bitmap). bmp null: nothing may be drawn.
struct DrawTarget {
    Bitmap* bmp = nullptr;
    Rect clip;
};
DrawTarget TargetOf(Dc* dc);
// Raster operations that wrote pixels through a window context report the
// rectangle here (the core passes it on to the backend for presentation).
void NoteSurfaceWrite(Dc* dc, const Rect& r);


struct WindowClassData {
    WindowClass wc;
    std::string name;
};

struct Window {
    WindowClassData* cls = nullptr;
    std::string title;
    std::uint32_t style = 0;
    Instance* instance = nullptr;
    Menu* menu = nullptr;        // the class menu, loaded at creation (owned)
    int outerWidth = 0, outerHeight = 0;
    int normalWidth = 0, normalHeight = 0;  // client size when not minimised
    int clientWidth = 0, clientHeight = 0;  // 0 x 0 while minimised
    bool visible = false, minimized = false, destroyed = false;
    Bitmap surface;              // the window's pixels, normalWidth x normalHeight
    bool hasUpdate = false, updateErase = false;
    Rect update;                 // the update region's bounding rectangle
    Dc* ownDc = nullptr;
    bool destroying = false;     // between DestroyWindow's start and its MsgDestroy's end
};

// ---------------------------------------------------------------- caret

struct CaretState {
    Window* window = nullptr;
    bool exists = false;
    int shown = 0;  // show count; visible when > 0
    int x = 0, y = 0, width = 0, height = 0;
};
const CaretState& Caret();

// ---------------------------------------------------------------- settings and log

struct Settings {
    std::string backend = "sdl";
    std::string script;          // PLAT_SCRIPT
    std::string log;             // PLAT_LOG
    std::string snapshots = "."; // PLAT_SNAPSHOTS
    std::int64_t time = 1000000000;
    std::uint32_t tick0 = 0;
    int displayWidth = 1920, displayHeight = 1080;
    std::uint64_t timeoutMs = 3600000;
};
// From the environment; false with a message naming the variable.
bool ReadSettings(Settings& out, std::string* error);
const Settings& CurrentSettings();

// One line of the event log: "T " then the formatted text. Nothing when
// PLAT_LOG is not set.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string QuoteForLog(const std::string& text);  // "..." with \" \\ \n escaped

// ---------------------------------------------------------------- keyboard layout

// The keys of a US layout whose character depends only on Shift: digits,
// punctuation and space. Translation reads it to make characters, the
// headless script's `type` to find the key of a character.
struct UsShiftedKey { int vk; char plain, shifted; };
extern const UsShiftedKey kUsShiftedKeys[];
extern const std::size_t kUsShiftedKeyCount;

// ---------------------------------------------------------------- input queue

// Backends deliver keyboard and mouse messages here; the queue hands them out
// after posted messages (see PeekMessage).
void QueueInput(const Msg& m);
bool InputWaiting();
// True when a look at the queue would find a message (posted, quit, input or
// paint). Moves no clock and pumps nothing.
bool MessageWaiting();
// The window the user acts on (the one top-level window), or null.
Window* MainWindowOf();
// Window actions that come from the user through the backend.
void UserMinimize(Window* w);
void UserRestore(Window* w);
void UserClose(Window* w);  // posts MsgClose
// The same three actions as queued input: a backend that gathers them at a
// time the program may not be taking messages (the headless clock) queues
// them with QueueInput (window null: the main window); the queue carries them
// out in input order when the program next looks at it, and the program never
// sees these messages.
enum : std::uint32_t { MsgUserMinimize = 0x3F0, MsgUserRestore, MsgUserClose };
// Backends that know the keyboard's lock keys tell the queue (translation
// reads Caps Lock, which also toggles with its key-down messages and starts
// off). Num Lock is the backend's business: it sends keypad digits only while
// Num Lock is on, the navigation keys otherwise.
void SyncLockKeys(bool capsLock, bool numLock);

// Runs a modal loop: dispatches messages until done() is true. A quit
// message met meanwhile is posted again and ends the loop.
template <class Done> void ModalLoop(Done done);

// ---------------------------------------------------------------- sound

struct WaveData {
    int rate = 0, channels = 0, bits = 0;  // PCM
    const unsigned char* samples = nullptr;
    std::size_t size = 0;  // bytes of samples
};
// Parses a RIFF WAVE file (fmt and data; other chunks passed over).
bool ParseWave(const unsigned char* data, std::size_t size, WaveData& out);

// ---------------------------------------------------------------- the backend

enum class Answer { Ok, Cancel };

class Backend {
public:
    virtual ~Backend() = default;
    virtual Size DisplaySize() = 0;

    // Clock. ReadTick is the program reading the tick count (the headless
    // clock advances 1 ms per read); Now is the time for log lines and does
    // not advance anything.
    virtual std::uint32_t ReadTick() = 0;
    virtual std::uint32_t Now() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;

    // Input. Pump gathers what the system has (the queue looked at without
    // waiting found nothing when `idle` is true); Wait blocks until something
    // may have arrived, false when nothing ever can.
    virtual void Pump(bool idle) = 0;
    virtual bool Wait() = 0;

    // Windows.
    virtual void WindowCreated(Window* w) = 0;
    virtual void WindowChanged(Window* w) = 0;  // shown, minimised, restored, title
    virtual void WindowDestroyed(Window* w) = 0;
    virtual void SurfaceChanged(Window* w, const Rect& r) = 0;  // pixels changed
    virtual void CaretChanged() = 0;
    virtual void CursorChanged(CursorShape shape) = 0;
    // Tracks the window's menu modally (MsgMenuBar); returns the chosen
    // command number or 0.
    virtual int TrackMenu(Window* w, std::uintptr_t how) = 0;

    // Modal boxes and dialogs; each runs its own loop (ModalLoop).
    virtual void MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) = 0;
    virtual Answer ColourDialog(Window* owner, Colour& colour, Colour custom[16]) = 0;
    virtual Answer FontDialog(Window* owner, LogFont& font) = 0;
    virtual Answer FileDialog(Window* owner, bool save, plat::FileDialog& d) = 0;

    // Sound: null plays the short default sound.
    virtual void PlayWave(const WaveData* wave) = 0;

    // Called by Exit before the process ends.
    virtual void Shutdown() = 0;
};
Backend& TheBackend();
std::unique_ptr<Backend> MakeHeadlessBackend(const Settings& s, std::string* error);
std::unique_ptr<Backend> MakeSdlBackend(const Settings& s, std::string* error);
// Tests: start the layer with the given backend instead of RunProgram.
// The layer is reset to the state of a fresh process first (windows,
// classes, queue, caret, cursor, random state) and the log of the settings is
// opened. The two-argument form reads the settings from the environment.
void InstallBackendForTests(std::unique_ptr<Backend> b, const ResourceTable& resources);
void InstallBackendForTests(std::unique_ptr<Backend> b, const ResourceTable& resources,
                            const Settings& s);

// ModalLoop's body.
// Waits for and dispatches one message; false on quit (re-posted) or when
// waiting failed. Keyboard and mouse messages met here are dropped: the
// owner of a modal box takes no input while it is open.
bool ModalStep();
template <class Done> void ModalLoop(Done done) {
    while (!done())
        if (!ModalStep()) break;
}

}  // namespace plat

// backend.h - the seam between the platform layer's core and its backends.
//
// What a backend must give (class Backend) and what the core gives it back:
// the settings it was started with, the event log, the input queue it fills,
// the caret's state and the modal loop. A backend is a class deriving from
// Backend, made by a factory that the table of backends (registry/) lists
// under the name PLAT_BACKEND takes.
//
// The order in which the core calls a backend:
//   1. Its factory(settings): start (display, audio); null with a message
//      when it cannot.
//   2. While the program runs, in any order:
//      - the clock: ReadTick whenever the program reads the tick count, Now
//        for log lines, Sleep;
//      - input: Pump(idle) each time the program looks at its queue (idle:
//        the look found nothing), Wait when it blocks; the backend answers
//        by handing what the user did to core::Deliver (event.h; the
//        headless backend, which has no frames, queues input and user
//        actions itself with QueueInput), and hands game controllers'
//        buttons and sticks to controller.h, whose repeats it runs as time
//        goes by (PadRepeatDue, PadRepeat);
//      - windows: WindowCreated, then WindowChanged / SurfaceChanged /
//        CaretChanged / CursorChanged as the program draws, WindowDestroyed;
//      - sound: PlayWave;
//      - the desktop: GetDesktop once at the start; the core then hands
//        the desktop (desktop.h) what the user does and asks it for menus,
//        boxes and dialogs. A screen backend runs ui/'s drawn desktop and
//        presents the pixels it is handed (screen/screen_backend.h); a
//        backend may bring a desktop of its own (headless: its script's).
//   3. Shutdown, once, before the process ends.
// Depends on desktop.h and media.h; a window is a handle here (plat.h), seen
// through ViewOf. The layer's files and its
// tests include this header; programs see plat.h only.
//
// State in platform/: what a file's functions share is one struct of that
// file, reached through its State(), an object never destroyed (the process
// may end from anywhere through Exit, and what the layer holds must stay
// reachable until then); a cache private to one function is a static there.
// Constants are named like types, without a prefix.
#pragma once

#include "desktop.h"
#include "media.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- caret

struct CaretState {
    Window* window = nullptr;
    bool exists = false;
    int shown = 0;  // show count; visible when > 0
    int x = 0, y = 0, width = 0, height = 0;
};
const CaretState& Caret();
// Whether the program said it waits for typed keys (SetTextInput).
bool TextInputWanted();

// ---------------------------------------------------------------- settings and log

// The backend that shows the program to a person, the first of Backends().
const char* DefaultBackendName();

struct Settings {
    std::string backend = DefaultBackendName();
    std::string script;          // PLAT_SCRIPT
    std::string log;             // PLAT_LOG
    std::string snapshots = "."; // PLAT_SNAPSHOTS
    std::int64_t time = 1000000000;
    std::uint32_t tick0 = 0;
    int displayWidth = 1920, displayHeight = 1080;
    std::uint64_t timeoutMs = 3600000;
    int scale = 0;               // PLAT_SCALE; 0: the backend's choice
};
// The largest scale of a window: its frame, its menu bar, boxes and dialogs
// are drawn at one scale, and clicks are mapped back by it, so every backend
// that enlarges keeps to this one cap (PLAT_SCALE's range too).
constexpr int MaxScale = 16;
// From the environment; false with a message naming the variable.
bool ReadSettings(Settings& out, std::string* error);
const Settings& CurrentSettings();

// One line of the event log: "T " then the formatted text. Nothing when
// PLAT_LOG is not set.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A piece of the run's evidence (the log, a snapshot) could not be written:
// `what` says which. The run then ends with status 2, and Exit names each on
// standard error, so that a missing record never passes for a good run.
void NoteEvidenceLost(const std::string& what);
std::string QuoteForLog(const std::string& text);  // "..." with \" \\ \n escaped
// A value or token of the user's for an error message: control bytes escaped
// (\t, \n, \r, \xNN), and cut after 256 bytes with "..." after it.
std::string TokenForMessage(std::string_view text);

// ---------------------------------------------------------------- keyboard layout

// The keys of a US layout whose character depends only on Shift: digits,
// punctuation and space. Translation reads it to make characters, the
// headless script's `type` to find the key of a character.
struct UsShiftedKey { int vk; char plain, shifted; };
extern const UsShiftedKey UsShiftedKeys[];
extern const std::size_t UsShiftedKeyCount;
// The key of a character typed on that layout (letters, digits, punctuation,
// space) and whether Shift is held for it; false for any other character.
bool TypedKey(char c, int& code, bool& shift);
// The virtual-key code of a key name in lower case ("a", "9", "f12", "space",
// "left", "kp+", "kp4", "shift", ...: the names of headless.md), the keypad's
// digits as Num Lock makes them; -1 for an unknown name.
int KeyByName(std::string_view name, bool numLock = true);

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

// What a backend sees of a top-level window: a Window is otherwise the
// core's, a handle to the backend.
struct WindowView {
    const std::string& title;
    Size size;                 // the client area when not minimised
    bool hasMenu;              // a menu bar above the client area
    bool visible, minimized, destroyed;
    Size shown;                // the client area now: 0 x 0 while minimised
    const Bitmap& surface;     // the client area's pixels, size.cx x size.cy
    const Icon* icon;          // the class's small icon, else its icon; null: none
};
WindowView ViewOf(const Window* w);
// A window's menu as a desktop that lists it shows it: every item in order,
// a popup's items after it one deeper (0: the titles of the bar). Texts keep
// the '&' of their mnemonic; `command` is 0 for a popup and a separator.
struct MenuLine {
    int depth = 0;
    std::string text;
    int command = 0;
    bool separator = false, popup = false;
};
std::vector<MenuLine> MenuLines(const Window* w);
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
// Backends that know the state of Caps Lock tell the queue (translation reads
// it; it also toggles with its key-down messages and starts off). Num Lock is
// the backend's business: it sends the keypad's keys as keypad.h's table
// gives them for the state of Num Lock.
void SyncLockKeys(bool capsLock);

// Runs a modal loop: dispatches messages until done() is true. A quit
// message met meanwhile is posted again and ends the loop.
template <class Done> void ModalLoop(Done done);

// ---------------------------------------------------------------- the backend

class Backend {
public:
    virtual ~Backend() = default;
    virtual Size DisplaySize() = 0;

    // Clock. ReadTick is the program reading the tick count (the headless
    // clock advances 1 ms per read), which wraps at 2^32; Now is the time
    // since the start for log lines, 64-bit so that it never wraps, and
    // does not advance anything.
    virtual std::uint32_t ReadTick() = 0;
    virtual std::uint64_t Now() = 0;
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

    // Sound: null plays the short default sound.
    virtual void PlayWave(const WaveData* wave) = 0;

    // Called by Exit before the process ends.
    virtual void Shutdown() = 0;

    // The calendar time, seconds since 1970: the system's by default.
    virtual std::int64_t CalendarTime();

    // The desktop the backend runs with, alive as long as the backend.
    virtual Desktop& GetDesktop() = 0;

    // What the program runs on, as a person would name it (the About box of
    // a program says it). The headless backend stands in for the desktop's.
    virtual const char* SystemName() = 0;
};
// The backend the layer was started with. Using the layer before a start
// (RunProgram, InstallBackendForTests) is a fault of the program: it ends
// with a message and status 2.
Backend& TheBackend();

// A backend of this build: the name PLAT_BACKEND takes, and what makes it
// (null with a message in *error when it cannot start).
struct BackendEntry {
    const char* name;
    std::unique_ptr<Backend> (*make)(const Settings& s, std::string* error);
};
// Every backend of this build, the default first (registry/backends.cpp).
std::span<const BackendEntry> Backends();
// The backend s.backend names, started; null with a message in *error when
// the build has no such backend or it cannot start.
std::unique_ptr<Backend> MakeBackend(const Settings& s, std::string* error);
// Tests: start the layer with the given backend instead of RunProgram.
// The layer is reset to the state of a fresh process first (windows,
// classes, queue, caret, cursor, random state) and the log of the settings is
// opened. The two-argument form reads the settings from the environment.
void InstallBackendForTests(std::unique_ptr<Backend> b, const ResourceTable& resources);
void InstallBackendForTests(std::unique_ptr<Backend> b, const ResourceTable& resources,
                            const Settings& s);

// The modal boxes, dialogs and menu trackings running now, one inside the
// other (0: none).
int ModalDepth();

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

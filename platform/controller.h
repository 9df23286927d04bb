// controller.h - game controllers, the part every backend shares: the
// program's controller map (a text resource of its own, like its menu), and
// the buttons of connected controllers turned into key messages by that map,
// a held button repeating as a held key does; on-screen buttons that stand
// for keys are held and repeated the same way. The left stick acts as the
// D-pad, with a dead zone and hysteresis.
//
// Backends report what controllers do (PadButton*, PadStick, PadRemoved) and
// call PadRepeat while time goes by; the key messages go into the core's
// input queue for the main window. Depends on: backend.h (the queue, the
// resources, the backend's clock). Does not: talk to any device (backends
// do), know what the keys mean to the program.
#pragma once

#include "backend.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

enum class PadButton {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpUp, DpDown, DpLeft, DpRight
};
constexpr int PadButtonCount = 12;
// The names of headless.md: "a", "b", "x", "y", "back", "start",
// "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright".
const char* PadButtonName(PadButton b);
bool PadButtonByName(std::string_view name, PadButton& out);

// The map: the virtual-key code each button gives (0: the button does
// nothing). Its text, one button a line, '#' comments:
//   dpleft  left
//   b       space
// BUTTON is a name above, KEY a key name of headless.md (no modifiers).
struct ControllerMap {
    int keys[PadButtonCount] = {};
};
// False with "line N: REASON" in *error when the text is malformed (an
// unknown name, a button mapped twice, a NUL byte, more than MaxMapBytes).
constexpr std::size_t MaxMapBytes = 64 * 1024;
bool ParseControllerMap(const char* text, std::size_t size, ControllerMap& out, std::string* error);

// Held buttons repeat their key-down as a desktop keyboard does: the last
// button pressed, after RepeatDelay, then every RepeatInterval (ms).
constexpr std::uint32_t RepeatDelay = 500;
constexpr std::uint32_t RepeatInterval = 33;

// Left stick positions (-32768..32767, y growing downward): a direction is
// pressed beyond StickPress and released again within StickRelease.
constexpr int StickPress = 16384;
constexpr int StickRelease = 9830;

// What a controller did. `pad` is the backend's number for the controller;
// `at` is when it happened, in the backend's Now() (-1: now), from which a
// press repeats. The map is the main instance's controller map resource with
// the lowest number, read at the first button.
void PadButtonDown(int pad, PadButton b, std::int64_t at = -1);
void PadButtonUp(int pad, PadButton b);
void PadStick(int pad, int x, int y, std::int64_t at = -1);
// The controller went away: its held buttons and stick come up.
void PadRemoved(int pad);

// An on-screen button that stands for the virtual key `key` (1..255): held
// and repeated as a controller's button is. `button` is the backend's number
// for it; a button already down does nothing.
void ScreenKeyDown(int button, int key, std::int64_t at = -1);
void ScreenKeyUp(int button);
// An on-screen button whose press is one key press however long it is held
// (a drop that must not repeat): its key-down and key-up at once.
void ScreenKeyTap(int key);

// The time (backend's Now()) at which the held button repeats next, -1 when
// none repeats. PadRepeat queues that repeat and schedules the next.
std::int64_t PadRepeatDue();
void PadRepeat();
// Queues the repeats that have come due by `now` (the backend's Now());
// returns the ms until the next one, -1 when none repeats.
int RunPadRepeats(std::uint32_t now);

namespace core {
void ResetPads();
}

}  // namespace plat

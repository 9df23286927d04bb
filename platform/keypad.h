// keypad.h - the keypad's digit keys and its decimal point as virtual-key
// codes, with Num Lock on and with it off: one table for the whole layer, so
// that a keypad key means the same whichever backend reads it. The headless
// script's key names (core/keynames.cpp) and the SDL backend's scancodes
// (sdl/keyboard.cpp) look it up; the page's keys (web/library.js) mirror it.
//
// With Num Lock off the digits are the navigation keys, as a desktop
// keyboard gives them, all but 5: it has no navigation key of its own (the
// system's is Clear, which does nothing), so it stays the digit 5, and the
// keypad's 8, 4, 6 and 5 act as the same game keys with Num Lock on or off.
//
// Depends on: plat.h (the virtual-key codes). Does not: know any device's
// key codes, or make characters (the core's translation does).
#pragma once

#include "plat.h"

namespace plat {

// The keypad's keys in the table's order: the digits 0..9, then the
// decimal point.
constexpr int KeypadDecimal = 10;
constexpr int KeypadKeyCount = 11;

struct KeypadRow {
    int on, off;  // the virtual key with Num Lock on, and off
};
extern const KeypadRow KeypadKeys[KeypadKeyCount];  // core/keypad.cpp

// The virtual key of keypad key `index` (0..KeypadKeyCount - 1) as Num Lock
// says; 0 for any other index.
inline int KeypadKey(int index, bool numLock) {
    if (index < 0 || index >= KeypadKeyCount) return 0;
    return numLock ? KeypadKeys[index].on : KeypadKeys[index].off;
}

}  // namespace plat

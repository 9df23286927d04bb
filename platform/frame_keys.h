// frame_keys.h - the keys of a top-level window as its program gets them,
// with the menu bar's keys taken out: one set of rules for every desktop
// (ui's drawn frames and a backend's native ones).
//
// Key-down and key-up messages carry the virtual-key code and, in lparam,
// the repeat count 1, the scan code, bit 30 (the key was down before) and
// bit 31 (the key goes up). With a menu bar: F10, Alt with a title's
// mnemonic and Alt pressed and released alone are the menu's keys and never
// reach the program; Alt's key-down is held back while Alt may be the
// menu's, and the program gets it before the next key that is not a menu's.
// Depends on: event.h, the core's queue (QueueInput). Does not: open or
// track a menu (the desktop does, with the `how` it is given).
#pragma once

#include "event.h"

#include <functional>

namespace plat {

class FrameKeys {
public:
    // Queues what of the key event e of the window w goes to the program.
    // `hasMenu`: the window has a menu bar with titles; `titleOf(ch)`: the
    // title whose mnemonic is ch (lower case), -1 for none. Returns the
    // menu-bar message's `how` when the key is the menu's (0: the bar, as
    // F10 and Alt alone; 1 + the title for Alt with its mnemonic), else -1.
    int Key(Window* w, const ui::Event& e, bool hasMenu, const std::function<int(int)>& titleOf);
    // Alt went down in another window, or a click came between: its release
    // opens no menu.
    void NotAlone() { altAlone_ = false; }
    // A menu of the system's took the keyboard: the Alt held back was its.
    void MenuTook() { altHeld_ = altAlone_ = false; }

private:
    bool altAlone_ = false;  // Alt went down and no other key since
    bool altHeld_ = false;   // Alt's key-down held back (altDown_)
    Msg altDown_{};
};

}  // namespace plat

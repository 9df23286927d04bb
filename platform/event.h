// event.h - one way in: the neutral input event a screen backend makes of
// what its system reports, and the core's entry that takes it.
//
// A backend addresses each event to a window's frame or to a panel (a box or
// dialog) and hands it to core::Deliver, which queues the window actions
// (close, minimise, restore) as the user's and gives the rest to the desktop
// (desktop.h), which queues the program's keys and mouse. When the desktop
// queued the menu-bar message, the events after it wait in the system's queue
// (core::MayTakeEvents false) until the menu's tracking takes them
// (core::MenuTaken) or half a second has passed. Menu tracking reads events
// of its own from the screen (ui::Screen::NextEvent) and never goes through
// Deliver.
// Depends on plat.h. The layer's files and its tests include this header;
// programs see plat.h only.
#pragma once

#include "plat.h"

#include <cstdint>
#include <string>

namespace plat {
namespace ui {

// Modifier keys held with a key, a character or a click.
enum : unsigned { ModShift = 1, ModCtrl = 2, ModAlt = 4, ModNumLock = 8 };

// One input event of a frame or a panel, as any backend can give it.
struct Event {
    enum Kind { None, KeyDown, KeyUp, Text, ButtonDown, ButtonUp, Motion, Wheel, Close, Expose,
                FocusLost, FocusGained, Minimized, Restored } kind = None;
    Window* window = nullptr;  // the frame's window, or
    int panel = 0;             // the panel's number (0: not a panel)
    std::uint32_t time = 0;    // the backend's Now()
    unsigned mods = 0;         // Mod... bits
    // Keys: the virtual-key code (by the key's place on a US keyboard), the
    // character the key gives on the user's layout (lower case; 0: none),
    // the scan code (0: unknown) and whether the key-down repeats.
    int vk = 0, ch = 0, scan = 0;
    bool repeat = false;
    std::string text;          // Text: what was typed, UTF-8
    // Mouse: the position in device pixels of the frame or panel, the
    // button (0 left, 1 middle, 2 right) and its clicks in a row, the
    // buttons held (1 << button), the wheel's steps (positive: away from
    // the user).
    int x = 0, y = 0, button = 0, clicks = 1;
    unsigned held = 0;
    int wheel = 0;
};

}  // namespace ui

namespace core {

// Takes one event of a frame or a panel (see above). A window's Expose is
// the backend's own business (it presents the window again) and is passed
// over.
void Deliver(const ui::Event& e);
// False while the events after a menu-bar message wait for the menu.
bool MayTakeEvents();
// The menu's tracking has the events now.
void MenuTaken();

}  // namespace core
}  // namespace plat

// ui.h - the desktop's own widgets as a backend sees them: the frame of a
// window (menu bar above the client area), and the open boxes and dialogs
// as a whole.
//
// A backend that shows things gives each top-level window a Frame; the
// window's events in device pixels reach it through core::Deliver (event.h),
// and the frame queues the program's keys and mouse (in client pixels) and
// the menu-bar message. The frame's pixels are the bar (Frame::Bar) above the
// client area, whose pixels are the window's surface enlarged by the scale.
// Boxes and dialogs are panels the backend opens when asked
// (Backend::OpenPanel); their events go the same way. Depends on backend.h,
// event.h and the layer's raster and text. Knows no backend and includes no
// system library.
#pragma once

#include "backend.h"
#include "event.h"
#include "painter.h"

#include <string>

namespace plat::ui {

// The height of the menu bar in the layer's own pixels.
constexpr int MenuBarHeight = 20;

// A top-level window's frame: the menu bar (when the window has a menu) over
// the client area, in device pixels at the backend's scale.
class Frame {
public:
    explicit Frame(Window* w) : w_(w) {}
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    int Scale() const;
    int BarHeight() const;  // device pixels; 0 without a menu
    Size DeviceSize() const;  // bar and client area
    Size OwnSize() const;     // the same in the layer's own pixels (at scale 1)
    // The menu bar's pixels, DeviceSize().cx x BarHeight(), drawn anew.
    const Bitmap& Bar();

    // A key or mouse event of the frame's window. Returns true when
    // it queued the menu-bar message: the events after it belong to the
    // menu's tracking and should wait for it.
    bool Input(const Event& e);
    // A press in the client area holds the mouse until its release.
    bool Captured() const { return pressedInClient_; }
    // The window got the keyboard back.
    void FocusGained() { altAlone_ = false; }
    // A key released while a box, a dialog or a menu had the keyboard: the
    // program still gets the key-up, so that its key table lets go of it.
    void KeyUpAside(const Event& e);

    // Modal tracking of the menu (the menu-bar message's `how`): the
    // command chosen, or 0.
    int TrackMenu(std::uintptr_t how);

private:
    bool Key(const Event& e);
    bool Mouse(const Event& e);
    Window* w_;
    Painter bar_;
    bool altAlone_ = false;        // Alt went down and no other key since
    // Alt's key-down, held back while Alt may be the menu's: the program
    // gets it before the next key that is not a menu's mnemonic, and never
    // when Alt opens the menu (as the system's menu key, not a key of its own).
    bool altHeld_ = false;
    Msg altDown_{};
    bool pressedInClient_ = false; // a drag that began in the client area goes on there
    unsigned swallowUp_ = 0;       // buttons whose release ended menu tracking
};

// True while a box or dialog is open.
bool PanelOpen();
// The backend's scale changed while boxes or dialogs are open: each is drawn
// again at the new scale and shown at its new size (Backend::ShowPanel).
void RescalePanels();

}  // namespace plat::ui

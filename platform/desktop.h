// desktop.h - what a person sees of the desktop itself: the frames of the
// top-level windows with their menu bars and the menu's tracking, the message
// box and the colour, font, open and save dialogs. One interface, which the
// core holds beside the backend (the backend brings it: Backend::GetDesktop).
//
// Makers: ui/'s ScreenDesktop, the classic widgets drawn on a screen backend
// (sdl/, web/); a backend may bring one of its own instead (headless/: the
// script's answers; native widgets where the system has them).
//
// Events go backend -> core::Deliver (event.h) -> Desktop::Input, which
// queues the program's keys and mouse and the menu-bar message in the core;
// the desktop never calls back into the backend to route them.
// Depends on event.h and media.h. The layer's files and
// its tests include this header; programs see plat.h only.
#pragma once

#include "event.h"
#include "media.h"

#include <cstdint>
#include <string>

namespace plat {

enum class Answer { Ok, Cancel };

class Desktop {
public:
    virtual ~Desktop() = default;

    // A key, mouse or focus event of a window's frame, or any event of a box
    // or dialog (Event::panel). True when the frame queued the menu-bar
    // message: the events after it belong to the menu's tracking.
    virtual bool Input(const ui::Event& e) = 0;

    // A top-level window is made (before the backend is told) and destroyed
    // (after the backend let go of it).
    virtual void WindowCreated(Window* w) = 0;
    virtual void WindowDestroyed(Window* w) = 0;

    // Each of these runs modally. Tracks the window's menu (the menu-bar
    // message's `how`); the chosen command number or 0.
    virtual int TrackMenu(Window* w, std::uintptr_t how) = 0;
    virtual void MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) = 0;
    virtual Answer ColourDialog(Window* owner, Colour& colour, Colour custom[16]) = 0;
    virtual Answer FontDialog(Window* owner, LogFont& font) = 0;
    // d.file holds the start name; on Ok the chosen path (the core adds the
    // default extension).
    virtual Answer FileDialog(Window* owner, bool save, plat::FileDialog& d) = 0;
};

// The desktop the layer runs with (the backend's). Like TheBackend, using it
// before the start ends the program with status 2.
Desktop& TheDesktop();

// `path` with "." and `ext` added when its last component (after the last
// '/') is not empty and has no '.'; as it is when ext is null or empty. The
// file dialogs' default extension, one rule for every desktop.
std::string WithDefaultExtension(std::string path, const char* ext);

}  // namespace plat

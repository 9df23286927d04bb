// page_desktop.h - the desktop a page brings on a touch screen: the window's
// menu as a sheet of large items opened from a button of the page, and the
// message box in the page's own large controls, with the commands, texts
// and results of the drawn ones. The frames' keys and mouse, and the colour,
// font and file dialogs, stay the drawn desktop's (ui::ScreenDesktop), whose
// frames still turn the canvas's events into the program's messages.
//
// The sheet and the box run modally in the core's modal loop, as ui's panels
// do, until the page answers (sheet.js queues the answer; the web backend
// hands it to Answered). Depends on: desktop.h, backend.h (the window's menu
// as lines, the queue, the modal loop), event.h, ui/ (the drawn desktop).
// Does not: draw anything or know where the page puts its controls.
#pragma once

#include "backend.h"
#include "desktop.h"
#include "event.h"
#include "ui/ui.h"

#include <vector>

namespace plat::web {

class PageDesktop final : public Desktop {
public:
    explicit PageDesktop(ui::ScreenDesktop& drawn) : drawn_(drawn) {}
    PageDesktop(const PageDesktop&) = delete;
    PageDesktop& operator=(const PageDesktop&) = delete;

    bool Input(const ui::Event& e) override;
    void WindowCreated(Window* w) override { drawn_.WindowCreated(w); }
    void WindowDestroyed(Window* w) override { drawn_.WindowDestroyed(w); }
    int TrackMenu(Window* w, std::uintptr_t how) override;
    void MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) override;
    Answer ColourDialog(Window* owner, Colour& colour, Colour custom[16]) override {
        return drawn_.ColourDialog(owner, colour, custom);
    }
    Answer FontDialog(Window* owner, LogFont& font) override { return drawn_.FontDialog(owner, font); }
    Answer FileDialog(Window* owner, bool save, plat::FileDialog& d) override {
        return drawn_.FileDialog(owner, save, d);
    }

    // The page's button for the menu: the menu-bar message for w, when it
    // has a menu and nothing of the page's is open.
    void AskMenu(Window* w);
    // The page's answer to its topmost sheet or box: the command chosen
    // (0: none) or the box's button (any number closes it).
    void Answered(int value);
    // A sheet or box of the page is open.
    bool Open() const { return !waiting_.empty(); }

private:
    // Runs the core's modal loop until the page answers the sheet or box it
    // was just given; the answer.
    int Wait();

    ui::ScreenDesktop& drawn_;
    std::vector<int*> waiting_;  // the answers of the open sheets and boxes, topmost last
};

}  // namespace plat::web

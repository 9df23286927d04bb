// ui.h - the drawn desktop: the classic widgets that a screen backend shows,
// as that backend sees them.
//
// ScreenDesktop is the desktop (desktop.h) of a backend that shows pixels:
// it owns a Frame per top-level window (the menu bar above the client area)
// and the stack of open boxes and dialogs, and draws them into the layer's
// pixels at the scale the backend sets. The core hands it the window's and
// the panels' events (core::Deliver); a frame queues the program's keys and
// mouse (in client pixels) and the menu-bar message. What it needs of the
// screen is the Screen interface: showing the menu's tracking images and the
// panels, and the events of its own loops. The backend asks it for what a
// frame looks like (its size and its bar's pixels).
// Depends on desktop.h, backend.h's core services, event.h and the layer's
// raster and text. Knows no backend and includes no system library.
#pragma once

#include "backend.h"
#include "desktop.h"
#include "event.h"
#include "frame_keys.h"
#include "painter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat::ui {

// The height of the menu bar in the layer's own pixels.
constexpr int MenuBarHeight = 20;

class Panel;
class ScreenDesktop;

// What the drawn desktop asks of the screen it is drawn on. Sizes and
// positions are device pixels: the layer's own pixels times the desktop's
// scale.
class Screen {
public:
    // While menu tracking runs it shows whole frame images of its own (bar,
    // client pixels, open popups); null: tracking is over, show the window's
    // own pixels and bar again.
    virtual void ShowFrame(Window* w, const Bitmap* image) = 0;
    // A tracking image with the rectangle (device pixels) in which it differs
    // from the one shown before; by default the whole image goes to ShowFrame.
    virtual void ShowFrameChange(Window* w, const Bitmap& image, const Rect& /*changed*/) {
        ShowFrame(w, &image);
    }
    // A box or dialog: a panel of its own of `size`, centred over the
    // topmost panel open or else over the owner (null: the main window);
    // `typing`: it takes typed text. Its number, 0 when none can be opened.
    // Its events go to core::Deliver.
    virtual int OpenPanel(Window* owner, const char* caption, Size size, bool typing) = 0;
    virtual void ShowPanel(int panel, const Bitmap& pixels) = 0;
    virtual void ClosePanel(int panel) = 0;
    // Menu tracking's own loop: the next event of any frame or panel
    // (Event says whose), waiting for one when `wait`; false when there is
    // none (wait: none can come).
    virtual bool NextEvent(Event& e, bool wait) = 0;
    // The mouse buttons held now (1 << Event::button).
    virtual unsigned HeldButtons() = 0;
    // A file dialog of the screen's own system (a page's file picker) in
    // place of the drawn one: true with its answer in *answer; false when
    // the screen has none, and the drawn dialog runs.
    virtual bool SystemFileDialog(Window* /*owner*/, bool /*save*/, plat::FileDialog& /*d*/, Answer* /*answer*/) {
        return false;
    }

protected:
    ~Screen() = default;
};

// A top-level window's frame: the menu bar (when the window has a menu) over
// the client area, in device pixels at the desktop's scale.
class Frame {
public:
    Frame(ScreenDesktop& desktop, Window* w) : desktop_(desktop), w_(w) {}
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
    void FocusGained() { keys_.NotAlone(); }
    // A key released while a box, a dialog or a menu had the keyboard: the
    // program still gets the key-up, so that its key table lets go of it.
    void KeyUpAside(const Event& e);

    // Modal tracking of the menu (the menu-bar message's `how`): the
    // command chosen, or 0.
    int TrackMenu(std::uintptr_t how);

    ScreenDesktop& Owner() const { return desktop_; }

private:
    bool Key(const Event& e);
    bool Mouse(const Event& e);
    ScreenDesktop& desktop_;
    Window* w_;
    Painter bar_;
    FrameKeys keys_;               // the keys that go to the program, and the bar's
    bool pressedInClient_ = false; // a drag that began in the client area goes on there
    unsigned swallowUp_ = 0;       // buttons whose release ended menu tracking
};

// The drawn desktop of a screen backend.
class ScreenDesktop final : public plat::Desktop {
public:
    explicit ScreenDesktop(Screen& screen) : screen_(screen) {}
    ScreenDesktop(const ScreenDesktop&) = delete;
    ScreenDesktop& operator=(const ScreenDesktop&) = delete;

    bool Input(const Event& e) override;
    void WindowCreated(Window* w) override;
    void WindowDestroyed(Window* w) override;
    int TrackMenu(Window* w, std::uintptr_t how) override;
    void MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) override;
    Answer ColourDialog(Window* owner, Colour& colour, Colour custom[16]) override;
    Answer FontDialog(Window* owner, LogFont& font) override;
    Answer FileDialog(Window* owner, bool save, plat::FileDialog& d) override;

    // The scale the backend draws at (1..MaxScale): frames and the boxes and
    // dialogs opened from now on. Open ones keep theirs (a box that is a
    // window of its own keeps its size, as desktop windows do) until
    // RescalePanels draws them again at it and shows them at their new size
    // (Screen::ShowPanel).
    int Scale() const { return scale_; }
    void SetScale(int scale) { scale_ = std::clamp(scale, 1, MaxScale); }
    void RescalePanels();

    // What the backend presents of a window's frame: its size in device
    // pixels (bar and client area) and at scale 1, the bar's height (device
    // pixels; 0 without a menu) and the bar's pixels, drawn anew. A window
    // without a frame (none made, or destroyed) has a bar of 0 x 0 and the
    // size of its client area.
    Size FrameSize(const Window* w) const;
    Size FrameOwnSize(const Window* w) const;
    int BarHeight(const Window* w) const;
    const Bitmap& Bar(Window* w);

    // True while a box or dialog is open.
    bool PanelOpen() const { return !open_.empty(); }

    // For tests that look at a frame's state; null when w has none.
    Frame* FindFrame(const Window* w) const;

    // The widgets' side: the screen they are drawn on, and the panels open,
    // the topmost last.
    Screen& TheScreen() const { return screen_; }
    void PanelOpened(Panel* p) { open_.push_back(p); }
    void PanelClosed(Panel* p);

private:
    Screen& screen_;
    int scale_ = 1;
    std::map<const Window*, std::unique_ptr<Frame>> frames_;
    std::vector<Panel*> open_;
    Bitmap noBar_;
};

}  // namespace plat::ui

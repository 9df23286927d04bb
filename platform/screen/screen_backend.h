// screen_backend.h - what the backends that show the program on a display
// (sdl/, web/, win32/) share, so that each holds only what its system needs.
//
// A display backend turns what its system reports into ui::Events and hands
// each to core::Deliver (event.h); the base keeps the caret as shown (its
// window, rectangle and blink phase; the backend draws it). A screen backend
// (sdl/, web/) also runs the drawn desktop (ui::ScreenDesktop) and is the
// screen it is drawn on (ui::Screen: the menu's tracking images, the panels
// of boxes and dialogs, the events of the desktop's own loops), presenting
// the pixels it is handed: the windows' surfaces, and the bars, sizes and
// panels the desktop gives. PanelStack holds a backend's open panels.
//
// Depends on: backend.h, event.h, ui/ (the drawn desktop). Knows no system
// library.
#pragma once

#include "backend.h"
#include "event.h"
#include "ui/ui.h"

#include <memory>
#include <vector>

namespace plat::screen {

constexpr double BlinkTime = 530;  // ms: each phase of the caret's blink

// The open boxes and dialogs of a backend, the topmost last, each numbered
// from 1 as it opens (P has an `int id`).
template <class P> class PanelStack {
public:
    P& Open() {
        list_.push_back(std::make_unique<P>());
        list_.back()->id = ++last_;
        return *list_.back();
    }
    P* Find(int id) {
        for (auto& p : list_)
            if (p->id == id) return p.get();
        return nullptr;
    }
    P* Top() { return list_.empty() ? nullptr : list_.back().get(); }
    // Takes the panel off the stack; null when it is not open.
    std::unique_ptr<P> Close(int id) {
        for (auto it = list_.begin(); it != list_.end(); ++it)
            if ((*it)->id == id) {
                std::unique_ptr<P> p = std::move(*it);
                list_.erase(it);
                return p;
            }
        return nullptr;
    }
    bool Empty() const { return list_.empty(); }
    auto begin() { return list_.begin(); }
    auto end() { return list_.end(); }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

private:
    std::vector<std::unique_ptr<P>> list_;
    int last_ = 0;
};

// A backend that shows windows on a display of its system: it keeps the
// caret as shown (its window, rectangle and blink phase; the backend draws
// it), runs the controllers' repeats in its waits and makes the neutral
// events it delivers. The backends with native widgets (win32/) are these;
// those that draw the desktop themselves are ScreenBackends.
class DisplayBackend : public Backend {
public:
    void CaretChanged() override;

protected:
    // The caret as the screen shows it: its window (null: none shown), its
    // rectangle in client pixels and its blink phase.
    struct ShownCaret {
        Window* window = nullptr;
        Rect rect;
        bool on = false;     // in the shown phase of its blink
        double toggle = 0;   // when the phase changes next (Clock)
    };

    // Milliseconds on the backend's clock, for the layer's own intervals.
    virtual double Clock() = 0;
    // Whether the screen shows w's client area (the caret is shown only there).
    virtual bool Shows(Window* w) = 0;
    // The client rectangle r of w must be presented again.
    virtual void MarkClient(Window* w, const Rect& r) = 0;

    const ShownCaret& Caret() const { return caret_; }
    // The caret's window goes away.
    void ForgetCaret(Window* w);
    // Turns the caret's blink phase when it is due; true when it turned.
    bool BlinkCaret();
    // Milliseconds until the caret blinks, -1 when none is shown.
    int UntilBlink();
    // Queues the held controller buttons' repeats that are due; then the
    // milliseconds until the next repeat, or the caret's blink when `blink`,
    // at most `most` (-1: no limit, and -1 back when nothing is to come).
    int UntilDue(int most, bool blink);
    // An event of the window w (null: of a panel, whose number the caller
    // sets) at the backend's Now.
    ui::Event EventOf(ui::Event::Kind kind, Window* w);

private:
    void MarkCaret();

    ShownCaret caret_;
};

// A display backend that draws the desktop itself: it runs ui's
// ScreenDesktop and is the screen it is drawn on.
class ScreenBackend : public DisplayBackend, public ui::Screen {
public:
    Desktop& GetDesktop() override { return desktop; }

protected:
    // The scale the screen shows windows at (the desktop's).
    int Scale() const { return desktop.Scale(); }
    // The client rectangle r of w's frame, whose top-left sits at (x, y) of
    // the screen, in the screen's device pixels.
    Rect DeviceRect(const Window* w, int x, int y, const Rect& r) const {
        return r.Scaled(desktop.Scale()).Offset(x, y + desktop.BarHeight(w));
    }

    ui::ScreenDesktop desktop{*this};
};

}  // namespace plat::screen

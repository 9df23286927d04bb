// screen_backend.cpp - the event routing, menu hand-shake, caret and dirty
// rectangles that the screen backends share (screen_backend.h).
//
// Depends on: ui/ (frames and panels), the core's caret state.
#include "screen_backend.h"

#include <algorithm>

namespace plat::screen {
namespace {
constexpr double MenuPatience = 500;  // ms: events wait for a menu that is about to open
}  // namespace

void DirtyRects::Add(const Rect& r) {
    if (r.Empty()) return;
    for (const Rect& d : list_)
        if (d.Contains(r)) return;
    if (list_.size() >= most_) list_.assign(1, Bounds().Union(r));
    else list_.push_back(r);
}

Rect DirtyRects::Bounds() const {
    Rect all;
    for (const Rect& d : list_) all = all.Union(d);
    return all;
}

void ScreenBackend::Deliver(const ui::Event& e) {
    if (e.panel) {
        ui::PanelInput(e);
        return;
    }
    ui::Frame* frame = FrameOf(e.window);
    if (!frame) return;
    switch (e.kind) {
    case ui::Event::Expose: Exposed(e.window); break;
    // Alt pressed before the window lost or got the keyboard was not pressed
    // alone in it: its release opens no menu.
    case ui::Event::FocusLost:
    case ui::Event::FocusGained: frame->FocusGained(); break;
    default:
        // What follows the menu-bar message waits for the menu's tracking.
        if (frame->Input(e)) menuPending_ = Clock();
        break;
    }
}

bool ScreenBackend::MayTakeEvents() {
    // Half a second at most, should the program not take the menu-bar message.
    if (menuPending_ >= 0 && Clock() - menuPending_ > MenuPatience) menuPending_ = -1;
    return menuPending_ < 0;
}

void ScreenBackend::MarkCaret() {
    if (caret_.window) MarkClient(caret_.window, caret_.rect);
}

void ScreenBackend::CaretChanged() {
    const CaretState& c = plat::Caret();
    Window* shown = c.window && c.exists && c.shown > 0 && Shows(c.window) ? c.window : nullptr;
    Rect r{c.x, c.y, c.x + std::max(c.width, 1), c.y + std::max(c.height, 1)};
    if (shown == caret_.window && r.left == caret_.rect.left && r.top == caret_.rect.top &&
        r.right == caret_.rect.right && r.bottom == caret_.rect.bottom)
        return;
    MarkCaret();  // takes the old caret off
    caret_.window = shown;
    caret_.rect = r;
    caret_.on = true;
    caret_.toggle = Clock() + BlinkTime;
    MarkCaret();
}

void ScreenBackend::ForgetCaret(Window* w) {
    if (caret_.window == w) caret_.window = nullptr;
}

bool ScreenBackend::BlinkCaret() {
    if (!caret_.window || Clock() < caret_.toggle) return false;
    caret_.on = !caret_.on;
    caret_.toggle = Clock() + BlinkTime;
    MarkCaret();
    return true;
}

int ScreenBackend::UntilBlink() {
    if (!caret_.window) return -1;
    return std::max(0, int(caret_.toggle - Clock()));
}

}  // namespace plat::screen

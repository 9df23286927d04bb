// screen_backend.cpp - the caret, waits and events that the screen backends
// share (screen_backend.h).
//
// Depends on: the core's caret state, controller.h's repeats.
#include "screen_backend.h"

#include "controller.h"

#include <algorithm>

namespace plat::screen {

void DisplayBackend::MarkCaret() {
    if (caret_.window) MarkClient(caret_.window, caret_.rect);
}

void DisplayBackend::CaretChanged() {
    const CaretState& c = plat::Caret();
    Window* shown = c.window && c.exists && c.shown > 0 && Shows(c.window) ? c.window : nullptr;
    Rect r{c.x, c.y, c.x + std::max(c.width, 1), c.y + std::max(c.height, 1)};
    if (shown == caret_.window && r == caret_.rect) return;
    MarkCaret();  // takes the old caret off
    caret_.window = shown;
    caret_.rect = r;
    caret_.on = true;
    caret_.toggle = Clock() + BlinkTime;
    MarkCaret();
}

void DisplayBackend::ForgetCaret(Window* w) {
    if (caret_.window == w) caret_.window = nullptr;
}

bool DisplayBackend::BlinkCaret() {
    if (!caret_.window || Clock() < caret_.toggle) return false;
    caret_.on = !caret_.on;
    caret_.toggle = Clock() + BlinkTime;
    MarkCaret();
    return true;
}

int DisplayBackend::UntilBlink() {
    if (!caret_.window) return -1;
    return std::max(0, int(caret_.toggle - Clock()));
}

int DisplayBackend::UntilDue(int most, bool blink) {
    int t = most;
    for (int due : {blink ? UntilBlink() : -1, RunPadRepeats(std::uint32_t(Now()))})
        if (due >= 0 && (t < 0 || due < t)) t = due;
    return t;
}

ui::Event DisplayBackend::EventOf(ui::Event::Kind kind, Window* w) {
    ui::Event e;
    e.kind = kind;
    e.window = w;
    e.time = Now();
    return e;
}

}  // namespace plat::screen

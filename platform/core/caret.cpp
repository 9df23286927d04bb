// caret.cpp - the one solid caret: create, place, show, hide, destroy, with
// the log lines of its showing and hiding.
//
// Depends on: the windows, the log, the backend's CaretChanged. Does not:
// draw the caret into the window's pixels (presentation and snapshots lay it
// over them, inverted).
#include "core.h"

namespace plat {
namespace {

CaretState& State() {
    static CaretState* s = new CaretState;
    return *s;
}

bool Visible() { return State().exists && State().shown > 0; }

void LogShown() { Log("caret %d %d %d %d", State().x, State().y, State().width, State().height); }

}  // namespace

const CaretState& Caret() { return State(); }

void core::ResetCaret() { State() = CaretState(); }

void core::WindowGone(Window* w) {
    if (State().exists && State().window == w) DestroyCaret();
}

bool CreateCaret(Window* w, int width, int height) {
    if (!IsWindow(w)) return false;
    DestroyCaret();
    State().window = w;
    State().exists = true;
    State().shown = 0;
    State().width = width > 0 ? width : 1;
    State().height = height > 0 ? height : 1;
    TheBackend().CaretChanged();
    return true;
}

bool SetCaretPos(int x, int y) {
    if (!State().exists) return false;
    if (x == State().x && y == State().y) return true;
    State().x = x;
    State().y = y;
    if (Visible()) LogShown();
    TheBackend().CaretChanged();
    return true;
}

bool ShowCaret(Window* w) {
    if (!State().exists || (w && w != State().window)) return false;
    if (State().shown < 1) {
        ++State().shown;
        if (Visible()) LogShown();
        TheBackend().CaretChanged();
    }
    return true;
}

bool HideCaret(Window* w) {
    if (!State().exists || (w && w != State().window)) return false;
    bool was = Visible();
    --State().shown;
    if (was) Log("caret off");
    TheBackend().CaretChanged();
    return true;
}

bool DestroyCaret() {
    if (!State().exists) return false;
    if (Visible()) Log("caret off");
    State() = CaretState();
    TheBackend().CaretChanged();
    return true;
}

}  // namespace plat

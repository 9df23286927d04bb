// caret.cpp - the one solid caret: create, place, show, hide, destroy, with
// the log lines of its showing and hiding.
//
// Depends on: the windows, the log, the backend's CaretChanged. Does not:
// draw the caret into the window's pixels (presentation and snapshots lay it
// over them, inverted).
#include "core.h"

namespace plat {
namespace {

CaretState gCaret;

bool Visible() { return gCaret.exists && gCaret.shown > 0; }

void LogShown() { Log("caret %d %d %d %d", gCaret.x, gCaret.y, gCaret.width, gCaret.height); }

}  // namespace

const CaretState& Caret() { return gCaret; }

void core::ResetCaret() { gCaret = CaretState(); }

void core::WindowGone(Window* w) {
    if (gCaret.exists && gCaret.window == w) DestroyCaret();
}

bool CreateCaret(Window* w, int width, int height) {
    if (!IsWindow(w)) return false;
    DestroyCaret();
    gCaret.window = w;
    gCaret.exists = true;
    gCaret.shown = 0;
    gCaret.width = width > 0 ? width : 1;
    gCaret.height = height > 0 ? height : 1;
    TheBackend().CaretChanged();
    return true;
}

bool SetCaretPos(int x, int y) {
    if (!gCaret.exists) return false;
    if (x == gCaret.x && y == gCaret.y) return true;
    gCaret.x = x;
    gCaret.y = y;
    if (Visible()) LogShown();
    TheBackend().CaretChanged();
    return true;
}

bool ShowCaret(Window* w) {
    if (!gCaret.exists || (w && w != gCaret.window)) return false;
    if (gCaret.shown < 1) {
        ++gCaret.shown;
        if (Visible()) LogShown();
        TheBackend().CaretChanged();
    }
    return true;
}

bool HideCaret(Window* w) {
    if (!gCaret.exists || (w && w != gCaret.window)) return false;
    bool was = Visible();
    --gCaret.shown;
    if (was) Log("caret off");
    TheBackend().CaretChanged();
    return true;
}

bool DestroyCaret() {
    if (!gCaret.exists) return false;
    if (Visible()) Log("caret off");
    gCaret = CaretState();
    TheBackend().CaretChanged();
    return true;
}

}  // namespace plat

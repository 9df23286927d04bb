// box_probe.cpp - a program on the platform layer for the Wine tests of a
// message box of Windows' own: its other windows go on while it is open.
//
// Two windows: the ticker (400 x 300, shown first) and the box's owner
// (200 x 100). Once both are painted, the program posts the ticker the
// first of a chain of messages, each of which posts the next, and opens a
// message box over the owner at once. The ticker paints itself red until
// the last of the chain has come, then green (a paint the chain's end asks
// for), and notes whether that was while the box was open. When the box is
// closed the program ends: status 0 when the chain ended while the box was
// open, 4 when it did not.
#include "plat.h"

using namespace plat;

namespace {

constexpr int ChainLength = 200;  // more than one look at the queue takes, so that it must be woken again

Window* gTicker = nullptr;
int gTicks = 0;
bool gBoxOpen = false;    // MessageBox has not returned yet
bool gDoneInBox = false;

std::intptr_t TickerProc(Window* w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    switch (msg) {
    case MsgUser:
        if (++gTicks < ChainLength) {
            PostMessage(w, MsgUser, 0, 0);
        } else {
            gDoneInBox = gBoxOpen;
            InvalidateRect(w, nullptr, false);
        }
        return 0;
    case MsgPaint: {
        PaintInfo pi;
        Dc* dc = BeginPaint(w, pi);
        Brush* b = CreateSolidBrush(gTicks >= ChainLength ? MakeColour(0, 255, 0) : MakeColour(255, 0, 0));
        FillRect(dc, GetClientRect(w), b);
        DeleteBrush(b);
        EndPaint(w, pi);
        return 0;
    }
    }
    return DefWindowProc(w, msg, wp, lp);
}

int Entry(Instance* inst) {
    WindowClass wc;
    wc.proc = TickerProc;
    wc.instance = inst;
    wc.cursor = LoadStandardCursor(CursorShape::Arrow);
    wc.background = GetStockBrush(StockBrush::White);
    wc.name = "Ticker";
    RegisterClass(wc);
    wc.proc = DefWindowProc;
    wc.name = "Owner";
    RegisterClass(wc);
    gTicker = CreateWindow("Ticker", "Box ticker", StyleSysMenu, UseDefault, UseDefault, 400, 300, nullptr,
                           nullptr, inst);
    Window* owner = CreateWindow("Owner", "Box owner", StyleSysMenu, UseDefault, UseDefault, 200, 100, nullptr,
                                 nullptr, inst);
    if (!gTicker || !owner) return 3;
    ShowWindow(gTicker, ShowNormal);
    UpdateWindow(gTicker);
    ShowWindow(owner, ShowNormal);
    UpdateWindow(owner);
    PostMessage(gTicker, MsgUser, 0, 0);
    gBoxOpen = true;
    MessageBox(owner, "The ticker goes on.", "Probe box", BoxIcon::Information);
    gBoxOpen = false;
    return gDoneInBox ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
    static const ResourceTable none{nullptr, 0};
    return RunProgram(argc, argv, none, Entry);
}

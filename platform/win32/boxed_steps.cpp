// boxed_steps.cpp - the program's other windows kept going while a message
// box or common dialog of Windows' own is open.
//
// Such a box runs Windows' modal loop, not the core's: the core's posted
// messages and the paint of windows with something to redraw would wait
// for its end. So while one is open, whenever the core's queue holds
// something (at the box's opening, after each message Windows gives the
// program's windows, after a step that left some) the backend posts one of
// the program's windows BoxStepMessage, which the box's loop dispatches as
// any other; the step then takes what the core's queue holds, as the drawn
// boxes' modal loop (ModalStep) does: keys and the mouse are dropped (the
// program takes no input while a box is open), a quit message is posted
// again for the program to meet once the boxes are closed, everything else
// is dispatched. A step never waits, and leaves Windows' messages to the
// box's loop (Pump does not take them meanwhile).
// Depends on the core's queue (plat.h, backend.h). Does not: open the boxes
// (native_desktop.cpp, common_dialogs.cpp).
#include "win32_backend.h"

namespace plat::win32 {
namespace {

constexpr int MostPerStep = 64;  // messages handed over before the box's loop has its turn again

bool IsInput(std::uint32_t m) {
    return m == MsgKeyDown || m == MsgKeyUp || m == MsgChar || (m >= MsgMouseMove && m <= MsgRButtonUp);
}

}  // namespace

void Win32Backend::BoxOpened(bool open) {
    if (open) {
        // A box opened from a step has a loop of its own: steps run for it.
        boxes_.push_back(stepping_);
        stepping_ = holdPump_ = false;
        AskForStep();
        return;
    }
    if (boxes_.empty()) return;
    stepping_ = holdPump_ = boxes_.back();
    boxes_.pop_back();
    if (boxes_.empty()) boxQuit_ = false;
}

void Win32Backend::AskForStep() {
    if (boxes_.empty() || stepping_ || stepAsked_ || boxQuit_ || !MessageWaiting()) return;
    HWND to = HwndOf(nullptr);
    if (to && PostMessageW(to, BoxStepMessage, 0, 0)) stepAsked_ = true;
}

void Win32Backend::StepBoxed() {
    stepAsked_ = false;
    if (boxes_.empty() || stepping_ || boxQuit_) return;
    stepping_ = holdPump_ = true;
    for (int n = 0; n < MostPerStep && !boxQuit_ && MessageWaiting(); ++n) {
        Msg m;
        if (!plat::PeekMessage(m, true)) break;
        if (m.message == MsgQuit) {
            plat::PostQuitMessage(int(std::intptr_t(m.wparam)));
            boxQuit_ = true;
        } else if (!IsInput(m.message)) {
            plat::TranslateMessage(m);
            plat::DispatchMessage(m);
        }
    }
    stepping_ = holdPump_ = false;
    PresentAll();
    AskForStep();
}

}  // namespace plat::win32

// deliver.cpp - the one way in of the screen backends' events: window
// actions queued as the user's, the rest to the desktop (a panel's events,
// a window's keys and mouse), and the menu hand-shake (event.h).
//
// Depends on: the queue (QueueInput), the windows, the desktop (desktop.h).
// Does not: translate a system's events (the backends), route an event to a
// frame or panel, or track the menu (the desktop).
#include "core.h"
#include "event.h"

namespace plat::core {
namespace {

constexpr std::uint64_t MenuPatience = 500;  // ms: events wait for a menu that is about to open

struct DeliverState {
    bool menuPending = false;  // a menu-bar message was queued and not yet tracked
    std::uint64_t menuSince = 0;  // when (the backend's Now)
};
DeliverState& State() {
    static DeliverState* s = new DeliverState;
    return *s;
}

}  // namespace

void Deliver(const ui::Event& e) {
    if (e.panel) {
        TheDesktop().Input(e);
        return;
    }
    Window* w = e.window;
    if (!w) return;
    // Window actions go through the queue, in order with the input.
    switch (e.kind) {
    case ui::Event::Close: QueueInput({w, MsgUserClose, 0, 0, 0}); break;
    case ui::Event::Minimized:
        if (!w->minimized) QueueInput({w, MsgUserMinimize, 0, 0, 0});
        break;
    case ui::Event::Restored:
        if (w->minimized) QueueInput({w, MsgUserRestore, 0, 0, 0});
        break;
    case ui::Event::Expose: break;
    default:
        // What follows the menu-bar message waits for the menu's tracking.
        if (TheDesktop().Input(e)) {
            State().menuPending = true;
            State().menuSince = TheBackend().Now();
        }
        break;
    }
}

bool MayTakeEvents() {
    DeliverState& s = State();
    // Half a second at most, should the program not take the menu-bar message.
    if (s.menuPending && TheBackend().Now() - s.menuSince > MenuPatience) s.menuPending = false;
    return !s.menuPending;
}

void MenuTaken() { State().menuPending = false; }

void ResetDelivery() { State() = DeliverState{}; }

}  // namespace plat::core

// frame.cpp - a window's frame taking the window's input.
//
// Keys become key-down and key-up messages by the rules of frame_keys.h;
// the mouse in the client area becomes button and move messages in client
// pixels (a drag that began there goes on above it). A click on a title of
// the bar, F10, Alt pressed and released alone and Alt with a title's
// mnemonic become the menu-bar message that starts the menu's tracking.
// While a box or dialog is open the window takes no input but its bar's
// clicks. Depends on the core's queue and the menu bar's titles. Does not
// draw (menubar.cpp) or track the menu.
#include "widgets.h"

#include <algorithm>

namespace plat::ui {
namespace {

std::uintptr_t ButtonFlags(unsigned held) {
    std::uintptr_t f = 0;
    if (held & 1) f |= ButtonLeftFlag;
    if (held & 2) f |= ButtonMiddleFlag;
    if (held & 4) f |= ButtonRightFlag;
    return f;
}

bool QueueMenuBar(Window* w, std::uintptr_t how, std::uint32_t time) {
    QueueInput({w, MsgMenuBar, how, 0, time});
    return true;
}

}  // namespace

int Frame::Scale() const { return desktop_.Scale(); }
int Frame::BarHeight() const { return w_->menu ? MenuBarHeight * Scale() : 0; }
Size Frame::OwnSize() const {
    return {std::max(w_->normalWidth, 1), std::max(w_->normalHeight, 1) + (w_->menu ? MenuBarHeight : 0)};
}
Size Frame::DeviceSize() const {
    return {std::max(w_->normalWidth, 1) * Scale(), std::max(w_->normalHeight, 1) * Scale() + BarHeight()};
}

bool Frame::Input(const Event& e) {
    switch (e.kind) {
    case Event::KeyDown:
    case Event::KeyUp: return !desktop_.PanelOpen() && Key(e);
    case Event::Motion:
    case Event::ButtonDown:
    case Event::ButtonUp: return Mouse(e);
    case Event::FocusLost:
    case Event::FocusGained:
        // Alt pressed before the window lost or got the keyboard was not
        // pressed alone in it: its release opens no menu.
        FocusGained();
        return false;
    default: return false;
    }
}

void Frame::KeyUpAside(const Event& e) {
    if (e.kind != Event::KeyUp) return;
    keys_.NotAlone();
    Key(e);
}

bool Frame::Key(const Event& e) {
    Window* w = w_;
    const bool hasMenu = w->menu && !w->menu->items.empty();
    const int how = keys_.Key(w, e, hasMenu, [w](int ch) { return MenuTitleByMnemonic(*w->menu, ch); });
    return how >= 0 && QueueMenuBar(w, std::uintptr_t(how), e.time);
}

bool Frame::Mouse(const Event& e) {
    Window* w = w_;
    int s = Scale();
    int x = Own(e.x, s), y = Own(e.y - BarHeight(), s);
    if (e.kind == Event::Motion) {
        bool held = (e.held & 7) != 0;
        if (!held) pressedInClient_ = false;
        if (desktop_.PanelOpen() || (y < 0 && !(held && pressedInClient_))) return false;
        QueueInput({w, MsgMouseMove, ButtonFlags(e.held), PackPoint(x, y), e.time});
        return false;
    }
    bool down = e.kind == Event::ButtonDown;
    unsigned bit = 1u << e.button;
    keys_.NotAlone();
    if (!down && (swallowUp_ & bit)) {
        // The release of a press that ended menu tracking.
        swallowUp_ &= ~bit;
        return false;
    }
    if (down && y < 0) {
        // The menu bar answers even while a box is open: its commands go on.
        if (w->menu && bar_.Scale() != s) Bar();  // measures in the bar's font
        int title = w->menu ? MenuTitleAt(bar_, *w->menu, x) : -1;
        return e.button == 0 && title >= 0 && QueueMenuBar(w, std::uintptr_t(1 + title), e.time);
    }
    if (desktop_.PanelOpen()) return false;
    if (down) pressedInClient_ = true;
    else if (y < 0 && !pressedInClient_) return false;
    static constexpr std::uint32_t DownMessage[3] = {MsgLButtonDown, MsgMButtonDown, MsgRButtonDown};
    static constexpr std::uint32_t UpMessage[3] = {MsgLButtonUp, MsgMButtonUp, MsgRButtonUp};
    if (e.button < 0 || e.button > 2) return false;
    QueueInput({w, down ? DownMessage[e.button] : UpMessage[e.button], ButtonFlags(e.held), PackPoint(x, y), e.time});
    return false;
}

}  // namespace plat::ui

// frame.cpp - a window's frame taking the window's input.
//
// Keys become key-down and key-up messages with their virtual-key codes;
// the mouse in the client area becomes button and move messages in client
// pixels (a drag that began there goes on above it). A click on a title of
// the bar, F10, Alt pressed and released alone and Alt with a title's
// mnemonic become the menu-bar message that starts the menu's tracking.
// While a box or dialog is open the window takes no input but its bar's
// clicks. Depends on the core's queue and the menu bar's titles. Does not
// draw (menubar.cpp) or track the menu.
#include "widgets.h"

#include <algorithm>
#include <cctype>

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
    altAlone_ = false;
    Key(e);
}

bool Frame::Key(const Event& e) {
    Window* w = w_;
    int code = e.vk;
    if (!code) return false;
    bool down = e.kind == Event::KeyDown;
    bool hasMenu = w->menu && !w->menu->items.empty();
    Msg m;
    m.window = w;
    m.time = e.time;
    m.wparam = std::uintptr_t(code);
    // lparam: repeat count 1, scan code, bit 30 the key was down before,
    // bit 31 the key is going up.
    m.lparam = std::intptr_t(1 | (e.scan & 0xFF) << 16 | ((!down || e.repeat) ? 1 << 30 : 0) |
                             (down ? 0u : 1u << 31));
    if (down) {
        if (code == vk::Menu) {
            if (!e.repeat) altAlone_ = true;
            if (hasMenu) {
                if (!altHeld_) {
                    altHeld_ = true;
                    altDown_ = m;
                    altDown_.message = MsgKeyDown;
                }
                return false;
            }
        } else {
            altAlone_ = false;
        }
        if (hasMenu && code == vk::F1 + 9 && !(e.mods & (ModShift | ModCtrl))) return QueueMenuBar(w, 0, e.time);
        if (hasMenu && (e.mods & ModAlt) && !(e.mods & ModCtrl) && code != vk::Menu) {
            int ch = (code >= vk::KeyA && code <= vk::KeyA + 25) || (code >= vk::Key0 && code <= vk::Key0 + 9)
                         ? std::tolower(code) : 0;
            int title = ch ? MenuTitleByMnemonic(*w->menu, ch) : -1;
            if (title >= 0) return QueueMenuBar(w, std::uintptr_t(1 + title), e.time);
        }
        if (altHeld_ && code != vk::Menu) {
            altHeld_ = false;
            QueueInput(altDown_);
        }
        m.message = MsgKeyDown;
        QueueInput(m);
        return false;
    }
    if (code == vk::Menu && altHeld_) {
        // Its key-down never went to the program: nor does its key-up.
        altHeld_ = false;
        bool bar = altAlone_;
        altAlone_ = false;
        return bar && QueueMenuBar(w, 0, e.time);
    }
    m.message = MsgKeyUp;
    QueueInput(m);
    bool bar = code == vk::Menu && altAlone_ && hasMenu;
    altAlone_ = false;
    return bar && QueueMenuBar(w, 0, e.time);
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
    altAlone_ = false;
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

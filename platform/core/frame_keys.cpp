// frame_keys.cpp - a window's keys to its program, the menu bar's taken out
// (frame_keys.h).
//
// Depends on: the queue (QueueInput). Does not: know how a menu is shown.
#include "frame_keys.h"

#include "backend.h"

#include <cctype>

namespace plat {

int FrameKeys::Key(Window* w, const ui::Event& e, bool hasMenu, const std::function<int(int)>& titleOf) {
    const int code = e.vk;
    if (!code) return -1;
    const bool down = e.kind == ui::Event::KeyDown;
    Msg m;
    m.window = w;
    m.time = e.time;
    m.wparam = std::uintptr_t(code);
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
                return -1;
            }
        } else {
            altAlone_ = false;
        }
        if (hasMenu && code == vk::F1 + 9 && !(e.mods & (ui::ModShift | ui::ModCtrl))) return 0;
        if (hasMenu && (e.mods & ui::ModAlt) && !(e.mods & ui::ModCtrl) && code != vk::Menu) {
            const bool named = (code >= vk::KeyA && code <= vk::KeyA + 25) || (code >= vk::Key0 && code <= vk::Key0 + 9);
            const int title = named ? titleOf(std::tolower(code)) : -1;
            if (title >= 0) return 1 + title;
        }
        if (altHeld_ && code != vk::Menu) {
            altHeld_ = false;
            QueueInput(altDown_);
        }
        m.message = MsgKeyDown;
        QueueInput(m);
        return -1;
    }
    if (code == vk::Menu && altHeld_) {
        // Its key-down never went to the program: nor does its key-up.
        altHeld_ = false;
        const bool alone = altAlone_;
        altAlone_ = false;
        return alone ? 0 : -1;
    }
    m.message = MsgKeyUp;
    QueueInput(m);
    const bool bar = code == vk::Menu && altAlone_ && hasMenu;
    altAlone_ = false;
    return bar ? 0 : -1;
}

}  // namespace plat

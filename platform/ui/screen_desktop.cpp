// screen_desktop.cpp - the drawn desktop as a whole: a frame per top-level
// window, the open boxes and dialogs, the scale, and the routing of the
// events the core hands it to a frame or to the panel they are addressed to.
//
// Depends on the frames (frame.cpp, menubar.cpp) and panels (panel.cpp).
// Does not draw a widget itself or know the backend that shows it.
#include "widgets.h"

#include <algorithm>

namespace plat::ui {

bool ScreenDesktop::Input(const Event& e) {
    if (e.panel) {
        // The program's key table must not keep a key down for ever: a
        // release the panel takes still reaches the queue (which drops it
        // while a modal loop runs, but keeps its table).
        if (e.kind == Event::KeyUp)
            if (Frame* f = FindFrame(MainWindowOf())) f->KeyUpAside(e);
        for (Panel* p : open_)
            if (p->Id() == e.panel) {
                p->OnEvent(e);  // may close panels: nothing of open_ is used after it
                break;
            }
        return false;
    }
    Frame* f = FindFrame(e.window);
    return f && f->Input(e);
}

void ScreenDesktop::WindowCreated(Window* w) { frames_[w] = std::make_unique<Frame>(*this, w); }

void ScreenDesktop::WindowDestroyed(Window* w) { frames_.erase(w); }

int ScreenDesktop::TrackMenu(Window* w, std::uintptr_t how) {
    Frame* f = FindFrame(w);
    return f ? f->TrackMenu(how) : 0;
}

void ScreenDesktop::RescalePanels() {
    for (Panel* p : open_) p->Rescale(scale_);
}

Frame* ScreenDesktop::FindFrame(const Window* w) const {
    auto it = frames_.find(w);
    return it == frames_.end() ? nullptr : it->second.get();
}

Size ScreenDesktop::FrameSize(const Window* w) const {
    if (const Frame* f = FindFrame(w)) return f->DeviceSize();
    return {std::max(w->normalWidth, 1) * scale_, std::max(w->normalHeight, 1) * scale_};
}

Size ScreenDesktop::FrameOwnSize(const Window* w) const {
    if (const Frame* f = FindFrame(w)) return f->OwnSize();
    return {std::max(w->normalWidth, 1), std::max(w->normalHeight, 1)};
}

int ScreenDesktop::BarHeight(const Window* w) const {
    const Frame* f = FindFrame(w);
    return f ? f->BarHeight() : 0;
}

const Bitmap& ScreenDesktop::Bar(Window* w) {
    Frame* f = FindFrame(w);
    return f ? f->Bar() : noBar_;
}

void ScreenDesktop::PanelClosed(Panel* p) { open_.erase(std::remove(open_.begin(), open_.end(), p), open_.end()); }

}  // namespace plat::ui

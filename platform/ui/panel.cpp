// panel.cpp - the panels of boxes and dialogs, and dialogs' focus and
// routing of events to their controls.
//
// A panel is the screen's (its own window on the desktop, or drawn over the
// page); while it is open the core's modal loop runs, so the other windows
// keep being repainted and their menus keep answering, while their keys and
// clicks are dropped. A dialog takes Tab, mnemonics, Enter and Escape
// itself and hands the other keys, typed text, presses and wheel steps to
// its controls (controls.cpp), each drawn on its painter in its own
// coordinates. Depends on the screen's panels, the painter, the controls
// and the core's modal loop. Does not know what any dialog is for (box.cpp,
// colour_dialog.cpp, font_dialog.cpp, file_dialog.cpp).
#include "widgets.h"

#include <algorithm>
#include <cctype>

namespace plat::ui {

// ---------------------------------------------------------------- panels

Panel::Panel(ScreenDesktop& desktop) : desktop(desktop) { painter.Resize(1, 1, desktop.Scale()); }
Panel::~Panel() { Close(); }

bool Panel::Open(Window* owner, const char* caption, int width, int height, bool typing) {
    int s = desktop.Scale();
    painter.Resize(width, height, s);
    id_ = desktop.TheScreen().OpenPanel(owner, caption, Size{width * s, height * s}, typing);
    if (!id_) return false;
    desktop.PanelOpened(this);
    Redraw();
    return true;
}

void Panel::Close() {
    if (!id_) return;
    desktop.PanelClosed(this);
    desktop.TheScreen().ClosePanel(id_);
    id_ = 0;
}

void Panel::Run() {
    ModalLoop([this] { return done; });
}

void Panel::Finish() {
    done = true;
    // Wakes the modal loop, which may be waiting for a message.
    PostMessage(nullptr, MsgNull, 0, 0);
}

void Panel::Rescale(int scale) {
    if (!id_ || scale == painter.Scale()) return;
    painter.Resize(painter.Width(), painter.Height(), scale);
    Redraw();
}

void Panel::Redraw() {
    if (!id_) return;
    Draw();
    desktop.TheScreen().ShowPanel(id_, *painter.Pixels());
}

// ---------------------------------------------------------------- dialogs

bool Dialog::Show(Window* owner, const char* caption, int width, int height) {
    if (focus_ < 0)
        for (int i = 0; i < int(controls_.size()); ++i)
            if (controls_[std::size_t(i)]->Focusable()) { focus_ = i; break; }
    bool typing = std::any_of(controls_.begin(), controls_.end(),
                              [](const std::unique_ptr<Control>& c) { return c->TakesText(); });
    if (!Open(owner, caption, width, height, typing)) return false;
    Run();
    Close();
    return true;
}

int Dialog::IndexOf(const Control& c) const {
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].get() == &c) return int(i);
    return -1;
}

void Dialog::SetFocus(Control& c) {
    int i = IndexOf(c);
    if (i >= 0 && c.Focusable()) focus_ = i;
}

void Dialog::FocusAfter(Control& c) {
    for (int k = IndexOf(c) + 1; k < int(controls_.size()); ++k)
        if (controls_[std::size_t(k)]->Focusable()) { focus_ = k; break; }
}

// The topmost control that takes the mouse at (x, y).
Control* Dialog::At(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if ((*it)->Focusable() && (*it)->Area().Contains(Point{x, y})) return it->get();
    return nullptr;
}

void Dialog::Draw() {
    painter.Fill({0, 0, painter.Width(), painter.Height()}, colour::Face);
    DrawExtra();
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const Control& c = *controls_[i];
        const Rect& r = c.Area();
        Painter::Saved keep(painter);
        painter.Translate(r.left, r.top);
        painter.Clip({0, 0, r.Width(), r.Height()});
        c.Draw(painter, int(i) == focus_, &c == pressed_ && pressedInside_);
    }
}

void Dialog::OnEvent(const Event& e) {
    int scale = painter.Scale();
    int x = Own(e.x, scale), y = Own(e.y, scale);
    switch (e.kind) {
    case Event::Close: OnCommand(IdCancel); break;
    case Event::Expose: break;
    case Event::KeyDown: OnKey(e); break;
    case Event::Text:
        if (Control* f = Focused(); f && !(e.mods & ModAlt)) f->Type(e.text, *this);
        break;
    case Event::ButtonDown:
        if (e.button != 0) return;
        OnPress(x, y, e.clicks);
        break;
    case Event::Motion:
        if (!pressed_) return;
        pressedInside_ = pressed_->Area().Contains(Point{x, y});
        break;
    case Event::ButtonUp:
        if (e.button != 0 || !pressed_) return;
        OnRelease();
        break;
    case Event::Wheel:
        if (Control* f = Focused()) f->Wheel(e.wheel);
        break;
    default: return;
    }
    if (!done) Redraw();
}

void Dialog::OnKey(const Event& e) {
    Control* f = Focused();
    int k = e.vk;
    bool shift = (e.mods & ModShift) != 0, alt = (e.mods & ModAlt) != 0;
    if (k == vk::Tab) {
        MoveFocus(shift);
    } else if (k == vk::Escape) {
        OnCommand(IdCancel);
    } else if (k == vk::Return) {
        Enter();
    } else if (f && f->Key(k, *this)) {
    } else if (e.ch > 0 && e.ch < 128 && std::isalnum(e.ch) && (alt || !f || !f->TakesText())) {
        Mnemonic(std::tolower(e.ch));
    }
}

void Dialog::MoveFocus(bool back) {
    int n = int(controls_.size());
    for (int s = 1; s <= n; ++s) {
        int i = ((focus_ < 0 ? 0 : focus_) + (back ? n - s : s)) % n;
        if (controls_[std::size_t(i)]->Focusable()) { focus_ = i; break; }
    }
}

void Dialog::Enter() {
    if (Control* f = Focused(); f && f->Enter(*this)) return;
    for (const std::unique_ptr<Control>& c : controls_)
        if (c->IsDefault()) {
            c->Enter(*this);
            return;
        }
}

void Dialog::Mnemonic(int ch) {
    for (const std::unique_ptr<Control>& c : controls_)
        if (c->Mnemonic() == ch) {
            c->OnMnemonic(*this);
            return;
        }
}

void Dialog::OnPress(int x, int y, int clicks) {
    Control* c = At(x, y);
    if (!c) {
        ClickExtra(x, y, clicks);
        return;
    }
    focus_ = IndexOf(*c);
    const Rect& r = c->Area();
    if (c->Press(Point{x - r.left, y - r.top}, clicks, *this)) {
        pressed_ = c;
        pressedInside_ = true;
    }
}

void Dialog::OnRelease() {
    Control* c = pressed_;
    bool inside = pressedInside_;
    pressed_ = nullptr;
    if (inside) c->Click(*this);
}

}  // namespace plat::ui

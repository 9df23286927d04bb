// panel.cpp - the panels of boxes and dialogs, and the controls of dialogs.
//
// A panel is the backend's (its own window on the desktop, or drawn over the
// page); while it is open the core's modal loop runs, so the other windows
// keep being repainted and their menus keep answering, while their keys and
// clicks are dropped. Its controls are drawn on its painter in the classic
// look and take the keyboard (Tab, mnemonics, Enter, Escape, Space, arrows)
// and the mouse. Depends on the backend's panels, the painter and the core's
// modal loop. Does not know what any dialog is for (box.cpp,
// colour_dialog.cpp, font_dialog.cpp, file_dialog.cpp).
#include "widgets.h"

#include <algorithm>
#include <cctype>

namespace plat::ui {
namespace {

struct PanelState {
    std::vector<Panel*> open;  // the topmost last
};
PanelState& State() {
    static PanelState* s = new PanelState;
    return *s;
}

}  // namespace

// ---------------------------------------------------------------- panels

bool PanelOpen() { return !State().open.empty(); }

void RescalePanels() {
    const int scale = TheBackend().Scale();
    for (Panel* p : State().open) p->Rescale(scale);
}

void PanelInput(const Event& e) {
    // The program's key table must not keep a key down for ever: a release
    // the panel takes still reaches the queue (which drops it while a modal
    // loop runs, but keeps its table).
    if (e.kind == Event::KeyUp)
        if (Frame* f = TheBackend().FrameOf(MainWindowOf())) f->KeyUpAside(e);
    for (Panel* p : State().open)
        if (p->Id() == e.panel) {
            p->OnEvent(e);
            return;
        }
}

Panel::Panel() { painter.Resize(1, 1, TheBackend().Scale()); }
Panel::~Panel() { Close(); }

bool Panel::Open(Window* owner, const char* caption, int width, int height, bool typing) {
    int s = TheBackend().Scale();
    painter.Resize(width, height, s);
    id_ = TheBackend().OpenPanel(owner, caption, Size{width * s, height * s}, typing);
    if (!id_) return false;
    State().open.push_back(this);
    Redraw();
    return true;
}

void Panel::Close() {
    if (!id_) return;
    auto& open = State().open;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    TheBackend().ClosePanel(id_);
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
    TheBackend().ShowPanel(id_, *painter.Pixels());
}

// ---------------------------------------------------------------- dialogs

bool Dialog::Show(Window* owner, const char* caption, int width, int height) {
    if (focus_ < 0)
        for (int i = 0; i < int(controls_.size()); ++i)
            if (Focusable(i)) { focus_ = i; break; }
    // Text fields take typed characters as the backend gives them (layouts,
    // compose keys).
    bool typing = std::any_of(controls_.begin(), controls_.end(),
                              [](const Control& c) { return c.kind == Control::Edit; });
    if (!Open(owner, caption, width, height, typing)) return false;
    Run();
    Close();
    return true;
}

int Dialog::Add(Control c) {
    controls_.push_back(std::move(c));
    return int(controls_.size()) - 1;
}

bool Dialog::Focusable(int i) const { return controls_[std::size_t(i)].kind != Control::Label; }

void Dialog::SetFocus(int index) {
    if (index >= 0 && index < int(controls_.size()) && Focusable(index)) focus_ = index;
}

void Dialog::SelectRow(int index, int row) {
    Control& c = C(index);
    if (c.items.empty()) { c.sel = -1; return; }
    row = std::clamp(row, 0, int(c.items.size()) - 1);
    c.sel = row;
    int rows = VisibleRows(c);
    if (row < c.top) c.top = row;
    if (row >= c.top + rows) c.top = row - rows + 1;
    OnChange(index);
}

int Dialog::At(int x, int y) const {
    for (int i = int(controls_.size()) - 1; i >= 0; --i) {
        const Rect& r = controls_[std::size_t(i)].r;
        if (controls_[std::size_t(i)].kind != Control::Label && x >= r.left && x < r.right &&
            y >= r.top && y < r.bottom)
            return i;
    }
    return -1;
}

void Dialog::Draw() {
    painter.Fill({0, 0, painter.Width(), painter.Height()}, colour::Face);
    DrawExtra();
    for (int i = 0; i < int(controls_.size()); ++i) DrawControl(i);
}

// Each control draws in its own coordinates: r is its rectangle moved to the
// origin.
void Dialog::DrawControl(int i) {
    Control& c = C(i);
    bool focused = i == focus_;
    const Rect r{0, 0, c.r.Width(), c.r.Height()};
    painter.Save();
    painter.Translate(c.r.left, c.r.top);
    switch (c.kind) {
    case Control::Label: DrawLabel(c, r); break;
    case Control::Button: DrawButton(c, r, focused, pressed_ == i && pressedInside_); break;
    case Control::Edit: DrawEdit(c, r, focused); break;
    case Control::Check: DrawCheck(c, r, focused); break;
    case Control::List: DrawList(c, r, focused); break;
    }
    painter.Restore();
}

void Dialog::DrawLabel(const Control& c, const Rect& r) {
    painter.Text(r.left, r.top + (r.bottom - r.top - painter.TextHeight()) / 2, c.text, colour::Text, nullptr,
                 true);
}

void Dialog::DrawButton(const Control& c, const Rect& r, bool focused, bool down) {
    bool framed = c.isDefault || focused;
    Rect b = r;
    if (framed) {
        painter.Frame(r, colour::Dark);
        b = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    painter.Fill(b, colour::Face);
    painter.Raised(b, down);
    Rect t = b;
    if (down) t.left += 2, t.top += 2;
    painter.TextCentred(t, c.text, colour::Text, nullptr, true);
    if (focused) painter.Dotted({b.left + 3, b.top + 3, b.right - 3, b.bottom - 3});
}

void Dialog::DrawEdit(const Control& c, const Rect& r, bool focused) {
    painter.Fill(r, colour::Field);
    painter.Sunken(r);
    int th = painter.TextHeight();
    int ty = r.top + (r.bottom - r.top - th) / 2;
    // Long texts show their end, where typing happens.
    std::string shown = c.text;
    while (!shown.empty() && painter.TextWidth(shown) > r.right - r.left - 10) shown.erase(0, 1);
    painter.Text(r.left + 4, ty, shown, colour::Text);
    if (focused) {
        int cx = r.left + 4 + painter.TextWidth(shown);
        painter.VLine(cx, ty, ty + th, colour::Dark);
    }
}

void Dialog::DrawCheck(const Control& c, const Rect& r, bool focused) {
    int by = r.top + (r.bottom - r.top - 13) / 2;
    Rect box{r.left, by, r.left + 13, by + 13};
    painter.Fill(box, colour::Field);
    painter.Sunken(box);
    if (c.checked)
        for (int k = 0; k < 7; ++k) {
            // A tick: down 2 then up 4, three pixels thick.
            int x = box.left + 3 + k, y = k < 3 ? box.top + 5 + k : box.top + 7 - (k - 2);
            painter.VLine(x, y, y + 3, colour::Dark);
        }
    painter.Text(r.left + 18, r.top + (r.bottom - r.top - painter.TextHeight()) / 2, c.text, colour::Text,
                 nullptr, true);
    if (focused)
        painter.Dotted({r.left + 16, r.top, std::min(r.right, r.left + 22 + painter.TextWidth(c.text, nullptr, true)),
                        r.bottom});
}

void Dialog::DrawList(const Control& c, const Rect& r, bool focused) {
    painter.Fill(r, colour::Field);
    painter.Sunken(r);
    int rows = VisibleRows(c);
    for (int k = 0; k < rows && c.top + k < int(c.items.size()); ++k) {
        int row = c.top + k;
        Rect rr{r.left + 2, r.top + 2 + k * RowHeight, r.right - 2, r.top + 2 + (k + 1) * RowHeight};
        bool sel = row == c.sel;
        if (sel) painter.Fill(rr, focused ? colour::Select : colour::Grey);
        painter.Text(rr.left + 3, rr.top + (RowHeight - painter.TextHeight()) / 2, c.items[std::size_t(row)],
                     sel ? colour::SelectText : colour::Text);
        if (sel && focused) painter.Dotted(rr);
    }
    if (int(c.items.size()) > rows) {
        // How far down the list the view is, as a thin bar on the right.
        int h = r.bottom - r.top - 4;
        int len = std::max(8, h * rows / int(c.items.size()));
        int pos = (h - len) * c.top / std::max(1, int(c.items.size()) - rows);
        painter.Fill({r.right - 6, r.top + 2 + pos, r.right - 3, r.top + 2 + pos + len}, colour::Grey);
    }
}

int Dialog::VisibleRows(const Control& list) { return std::max(1, (list.r.bottom - list.r.top - 4) / RowHeight); }

void Dialog::Mnemonic(int ch) {
    for (int i = 0; i < int(controls_.size()); ++i) {
        Control& c = C(i);
        if (c.kind == Control::Edit || c.kind == Control::List || MnemonicOf(c.text) != ch) continue;
        if (c.kind == Control::Button) {  // pressed where the focus is, which stays
            OnCommand(c.id);
        } else if (c.kind == Control::Check) {
            focus_ = i;
            c.checked = !c.checked;
            OnChange(i);
        } else {  // a label gives the focus to the control after it
            for (int k = i + 1; k < int(controls_.size()); ++k)
                if (Focusable(k)) { focus_ = k; break; }
        }
        return;
    }
}

void Dialog::OnEvent(const Event& e) {
    int scale = painter.Scale();
    int x = Own(e.x, scale), y = Own(e.y, scale);
    switch (e.kind) {
    case Event::Close: OnCommand(IdCancel); break;
    case Event::Expose: break;
    case Event::KeyDown: OnKey(e); break;
    case Event::Text: OnText(e); break;
    case Event::ButtonDown:
        if (e.button != 0) return;
        OnPress(x, y, e.clicks);
        break;
    case Event::Motion:
        if (pressed_ < 0) return;
        pressedInside_ = C(pressed_).r.Contains(Point{x, y});
        break;
    case Event::ButtonUp:
        if (e.button != 0 || pressed_ < 0) return;
        OnRelease();
        break;
    case Event::Wheel: OnWheel(e.wheel); break;
    default: return;
    }
    if (!done) Redraw();
}

Control* Dialog::Focused() { return focus_ >= 0 ? &C(focus_) : nullptr; }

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
    } else if (k == vk::Space && f && f->kind == Control::Button) {
        OnCommand(f->id);
    } else if (k == vk::Space && f && f->kind == Control::Check) {
        f->checked = !f->checked;
        OnChange(focus_);
    } else if (k == vk::Back && f && f->kind == Control::Edit) {
        if (!f->text.empty()) f->text.pop_back(), OnChange(focus_);
    } else if (f && f->kind == Control::List && ListKey(k)) {
    } else if (e.ch > 0 && e.ch < 128 && std::isalnum(e.ch) && (alt || !f || f->kind != Control::Edit)) {
        Mnemonic(std::tolower(e.ch));
    }
}

void Dialog::MoveFocus(bool back) {
    int n = int(controls_.size());
    for (int s = 1; s <= n; ++s) {
        int i = ((focus_ < 0 ? 0 : focus_) + (back ? n - s : s)) % n;
        if (Focusable(i)) { focus_ = i; break; }
    }
}

void Dialog::Enter() {
    Control* f = Focused();
    if (f && f->kind == Control::List) {
        OnActivate(focus_);
        return;
    }
    if (f && f->kind == Control::Button) {
        OnCommand(f->id);
        return;
    }
    for (Control& c : controls_)
        if (c.kind == Control::Button && c.isDefault) {
            OnCommand(c.id);
            return;
        }
}

bool Dialog::ListKey(int k) {
    Control& list = C(focus_);
    int rows = VisibleRows(list);
    int row = list.sel;
    switch (k) {
    case vk::Up: --row; break;
    case vk::Down: ++row; break;
    case vk::Prior: row -= rows; break;
    case vk::Next: row += rows; break;
    case vk::Home: row = 0; break;
    case vk::End: row = int(list.items.size()) - 1; break;
    default: return false;
    }
    SelectRow(focus_, std::max(row, 0));
    return true;
}

void Dialog::OnText(const Event& e) {
    Control* f = Focused();
    if (!f || f->kind != Control::Edit || (e.mods & ModAlt)) return;
    bool changed = false;
    for (char c : e.text) {
        unsigned char ch = static_cast<unsigned char>(c);
        if (ch < 32 || ch >= 127 || f->text.size() >= f->maxLen) continue;
        if (f->numeric && !std::isdigit(ch)) continue;
        f->text += char(ch);
        changed = true;
    }
    if (changed) OnChange(focus_);
}

void Dialog::OnPress(int x, int y, int clicks) {
    int i = At(x, y);
    if (i < 0) {
        ClickExtra(x, y, clicks);
        return;
    }
    focus_ = i;
    Control& c = C(i);
    if (c.kind == Control::Button) {
        pressed_ = i;
        pressedInside_ = true;
    } else if (c.kind == Control::Check) {
        c.checked = !c.checked;
        OnChange(i);
    } else if (c.kind == Control::List) {
        int row = c.top + (y - c.r.top - 2) / RowHeight;
        if (row >= 0 && row < int(c.items.size())) {
            SelectRow(i, row);
            if (clicks >= 2) OnActivate(i);
        }
    }
}

void Dialog::OnRelease() {
    int p = pressed_;
    bool inside = pressedInside_;
    pressed_ = -1;
    if (inside) OnCommand(C(p).id);
}

void Dialog::OnWheel(int steps) {
    Control* f = Focused();
    if (!f || f->kind != Control::List) return;
    f->top = std::clamp(f->top - steps * 3, 0, std::max(0, int(f->items.size()) - VisibleRows(*f)));
}

}  // namespace plat::ui

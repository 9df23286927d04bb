// controls.cpp - the controls of dialogs: how each is drawn and what it
// does with the keys, text, presses and wheel steps it is handed.
//
// Depends on the painter. Knows nothing of the dialog a control is on but
// ControlHost.
#include "controls.h"

#include <algorithm>
#include <cctype>

namespace plat::ui {

// ---------------------------------------------------------------- button

void Button::Draw(Painter& p, bool focused, bool pressed) const {
    const Rect r = Bounds();
    Rect b = r;
    // The dark frame uses up the outermost pixel, so face and bevel move in by one and stay whole
    // inside it.
    if (default_ || focused) {
        p.Frame(r, colour::Dark);
        b = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    p.Fill(b, colour::Face);
    p.Raised(b, pressed);
    Rect t = b;
    // Moving only the left and top edges by 2 shifts the centred caption right and down by 1, so
    // it seems to sink with the button.
    if (pressed) t.left += 2, t.top += 2;
    p.TextCentred(t, Text(), colour::Text, nullptr, true);
    if (focused) p.Dotted({b.left + 3, b.top + 3, b.right - 3, b.bottom - 3});
}

bool Button::Key(int vk, ControlHost& host) {
    if (vk != vk::Space) return false;
    host.Pushed(command_);
    return true;
}

bool Button::Enter(ControlHost& host) {
    host.Pushed(command_);
    return true;
}

// ---------------------------------------------------------------- text field

void TextField::Draw(Painter& p, bool focused, bool) const {
    const Rect r = Bounds();
    p.Fill(r, colour::Field);
    p.Sunken(r);
    int th = p.TextHeight();
    int ty = r.top + (r.bottom - r.top - th) / 2;
    // A copy is cut from the front until it fits, so the end, where typing happens, stays in view
    // and the stored text is untouched. A field 100 wide leaves 90 for text, which puts the caret
    // at 94 at most.
    std::string shown = Text();
    while (!shown.empty() && p.TextWidth(shown) > r.right - r.left - 10) shown.erase(0, 1);
    p.Text(r.left + 4, ty, shown, colour::Text);
    if (focused) {
        int cx = r.left + 4 + p.TextWidth(shown);
        p.VLine(cx, ty, ty + th, colour::Dark);
    }
}

bool TextField::Key(int vk, ControlHost& host) {
    if (vk != vk::Back) return false;
    // Backspace in an empty field still counts as handled, but the host hears of no change.
    if (!Text().empty()) {
        std::string t = Text();
        t.pop_back();
        SetText(std::move(t));
        host.Changed(*this);
    }
    return true;
}

void TextField::Type(std::string_view typed, ControlHost& host) {
    std::string t = Text();
    bool changed = false;
    for (char c : typed) {
        unsigned char ch = static_cast<unsigned char>(c);
        // The limit is tested for each character, so a long run fills the field and the rest is
        // dropped. Only printable ASCII gets in, which makes one typed character one byte, as the
        // single pop_back in Key needs.
        if (ch < 32 || ch >= 127 || t.size() >= maxLength_) continue;
        if (digitsOnly_ && !std::isdigit(ch)) continue;
        t += char(ch);
        changed = true;
    }
    // The host gets one Changed for the whole run, and none when every character was refused.
    if (!changed) return;
    SetText(std::move(t));
    host.Changed(*this);
}

// ---------------------------------------------------------------- check box

void CheckBox::Draw(Painter& p, bool focused, bool) const {
    const Rect r = Bounds();
    int by = r.top + (r.bottom - r.top - 13) / 2;
    Rect box{r.left, by, r.left + 13, by + 13};
    p.Fill(box, colour::Field);
    p.Sunken(box);
    // From the top of the box the seven columns start at 5, 6, 7, then 6, 5, 4, 3.
    if (checked_)
        for (int k = 0; k < 7; ++k) {
            // A tick: down 2 then up 4, three pixels thick.
            int x = box.left + 3 + k, y = k < 3 ? box.top + 5 + k : box.top + 7 - (k - 2);
            p.VLine(x, y, y + 3, colour::Dark);
        }
    p.Text(r.left + 18, r.top + (r.bottom - r.top - p.TextHeight()) / 2, Text(), colour::Text, nullptr, true);
    if (focused)
        p.Dotted({r.left + 16, r.top, std::min(r.right, r.left + 22 + p.TextWidth(Text(), nullptr, true)),
                  r.bottom});
}

void CheckBox::Toggle(ControlHost& host) {
    checked_ = !checked_;
    host.Changed(*this);
}

void CheckBox::OnMnemonic(ControlHost& host) {
    // The focus moves first, so the host already has it on this box when Changed arrives.
    host.SetFocus(*this);
    Toggle(host);
}

bool CheckBox::Key(int vk, ControlHost& host) {
    if (vk != vk::Space) return false;
    Toggle(host);
    return true;
}

bool CheckBox::Press(Point, int, ControlHost& host) {
    // The box turns on the press itself; false means it does not follow the mouse, so no Click is
    // needed.
    Toggle(host);
    return false;
}

// ---------------------------------------------------------------- list

void ListBox::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    // Both indices refer to the old rows and would be stale with the new ones. The host is not
    // told.
    sel_ = -1;
    top_ = 0;
}

const std::string& ListBox::SelectedItem() const {
    // The result is a reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    return sel_ >= 0 ? items_[std::size_t(sel_)] : none;
}

// The 4 is the 2-pixel edge above and below. A height of 136 gives 132 / 16 = 8 rows; the minimum
// of 1 keeps the paging keys moving in a very low list.
int ListBox::VisibleRows() const { return std::max(1, (Area().Height() - 4) / RowHeight); }

void ListBox::SetSelection(int row) {
    if (row < 0 || row >= int(items_.size())) {
        sel_ = -1;
        return;
    }
    sel_ = row;
    int rows = VisibleRows();
    // With 8 rows in view, selecting row 20 from the top sets top_ to 16. A row already in view
    // leaves the scroll position alone.
    if (sel_ < top_ || sel_ >= top_ + rows) top_ = std::max(0, sel_ - rows / 2);
}

void ListBox::Select(int row, ControlHost& host) {
    if (items_.empty()) {
        sel_ = -1;
        return;
    }
    row = std::clamp(row, 0, int(items_.size()) - 1);
    sel_ = row;
    int rows = VisibleRows();
    // Scrolls only as far as needed: with 8 rows in view from row 0, row 8 sets top_ to 1.
    if (row < top_) top_ = row;
    if (row >= top_ + rows) top_ = row - rows + 1;
    host.Changed(*this);
}

void ListBox::Draw(Painter& p, bool focused, bool) const {
    const Rect r = Bounds();
    p.Fill(r, colour::Field);
    p.Sunken(r);
    int rows = VisibleRows();
    for (int k = 0; k < rows && top_ + k < int(items_.size()); ++k) {
        int row = top_ + k;
        Rect rr{r.left + 2, r.top + 2 + k * RowHeight, r.right - 2, r.top + 2 + (k + 1) * RowHeight};
        bool sel = row == sel_;
        if (sel) p.Fill(rr, focused ? colour::Select : colour::Grey);
        p.Text(rr.left + 3, rr.top + (RowHeight - p.TextHeight()) / 2, items_[std::size_t(row)],
               sel ? colour::SelectText : colour::Text);
        if (sel && focused) p.Dotted(rr);
    }
    if (int(items_.size()) > rows) {
        // How far down the list the view is, as a thin bar on the right.
        int h = r.bottom - r.top - 4;
        int len = std::max(8, h * rows / int(items_.size()));
        // With h 132, 32 items and 8 rows the bar is 33 long; at top_ 12 it sits at 99 * 12 / 24 =
        // 49.
        int pos = (h - len) * top_ / std::max(1, int(items_.size()) - rows);
        p.Fill({r.right - 6, r.top + 2 + pos, r.right - 3, r.top + 2 + pos + len}, colour::Grey);
    }
}

bool ListBox::Key(int vk, ControlHost& host) {
    int rows = VisibleRows();
    // With nothing selected this is -1, so Down gives row 0, and Up is raised to 0 below.
    int row = sel_;
    switch (vk) {
    case vk::Up: --row; break;
    case vk::Down: ++row; break;
    case vk::Prior: row -= rows; break;
    case vk::Next: row += rows; break;
    case vk::Home: row = 0; break;
    case vk::End: row = int(items_.size()) - 1; break;
    default: return false;
    }
    Select(std::max(row, 0), host);
    return true;
}

bool ListBox::Enter(ControlHost& host) {
    host.Activated(*this);
    return true;
}

bool ListBox::Press(Point at, int clicks, ControlHost& host) {
    // The 2 skips the top edge: y 40 with top_ 5 gives 5 + 38 / 16 = row 7.
    int row = top_ + (at.y - 2) / RowHeight;
    if (row >= 0 && row < int(items_.size())) {
        Select(row, host);
        // Selecting comes first, so the host finds the pressed row selected when Activated
        // arrives.
        if (clicks >= 2) host.Activated(*this);
    }
    return false;
}

void ListBox::Wheel(int steps) {
    // Three rows a step, stopping at the first row and the last full page. The selection stays,
    // even out of view.
    top_ = std::clamp(top_ - steps * 3, 0, std::max(0, int(items_.size()) - VisibleRows()));
}

// ---------------------------------------------------------------- label

void Label::Draw(Painter& p, bool, bool) const {
    const Rect r = Bounds();
    p.Text(r.left, r.top + (r.bottom - r.top - p.TextHeight()) / 2, Text(), colour::Text, nullptr, true);
}

}  // namespace plat::ui

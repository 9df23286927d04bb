// modal.cpp - modal windows of the SDL backend and the controls of its
// dialogs.
//
// A modal window is an SDL window of its own, centred over its parent and
// marked modal for it; while it is open the core's modal loop runs, so the
// other windows keep being repainted and their menus keep answering, while
// their keys and clicks are dropped. Its controls are drawn on its canvas in
// the classic look and take the keyboard (Tab, mnemonics, Enter, Escape,
// Space, arrows) and the mouse. Depends on the backend, the canvas and the
// core's modal loop. Does not know what any dialog is for (dialogs.cpp).
#include "dialog.h"

#include <algorithm>
#include <cctype>

namespace plat::sdl {

// ---------------------------------------------------------------- modal windows

SDL_Window* ParentWindow(Window* owner) {
    // An open modal window comes before the owner, so that a box opened from a dialog sits over
    // that dialog.
    if (SDL_Window* top = Sdl().TopModalSdl()) return top;
    SDL_Window* w = Sdl().SdlWindowOf(owner ? owner : MainWindowOf());
    // An owner without an SDL window of its own falls back to the main window. The result can
    // still be null, which Open takes to mean centring on the screen.
    if (!w) w = Sdl().SdlWindowOf(MainWindowOf());
    return w;
}

// Close does nothing once the window is gone, so this is harmless after Show has closed it
// already.
ModalWindow::~ModalWindow() { Close(); }

// On failure nothing has been registered and no parent is remembered. On success the parent must
// outlive this window, because Close raises it again.
bool ModalWindow::Open(Window* owner, const char* caption, int width, int height) {
    SDL_Window* parent = ParentWindow(owner);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (parent) {
        int px, py, pw, ph;
        SDL_GetWindowPosition(parent, &px, &py);
        SDL_GetWindowSize(parent, &pw, &ph);
        // Keeps a window larger than its parent from starting at negative coordinates: 300 wide
        // over a parent 200 wide at x 10 gives -40, so 0.
        x = std::max(0, px + (pw - width) / 2);
        y = std::max(0, py + (ph - height) / 2);
    }
    // Created hidden so that it is already marked modal for its parent when it first appears.
    sdl = SDL_CreateWindow(caption, x, y, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
    if (!sdl) return false;
    id_ = SDL_GetWindowID(sdl);
    parent_ = parent;
    if (parent) SDL_SetWindowModalFor(sdl, parent);
    // Must come before Redraw, which uses the canvas's bitmap without a check.
    canvas.Resize(width, height);
    Sdl().AddModal(this);
    SDL_ShowWindow(sdl);
    SDL_RaiseWindow(sdl);
    SDL_SetWindowInputFocus(sdl);
    Redraw();
    return true;
}

void ModalWindow::Close() {
    if (!sdl) return;
    Sdl().RemoveModal(this);
    // The keyboard goes back to the parent before this window goes: without
    // a window manager, the focus of a destroyed window would go nowhere.
    if (parent_) {
        SDL_RaiseWindow(parent_);
        SDL_SetWindowInputFocus(parent_);
    }
    SDL_DestroyWindow(sdl);
    sdl = nullptr;
    id_ = 0;
    // While another modal window is open, text input stays on, as that one may have a text field
    // in use.
    if (!Sdl().TopModalSdl()) SDL_StopTextInput();
}

void ModalWindow::Run() {
    ModalLoop([this] { return done; });
}

// Sets the flag and no more. The window stays open until the loop has returned and Show closes it,
// so a handler may call this and still use its controls.
void ModalWindow::Finish() {
    done = true;
    // Wakes the modal loop, which may be waiting for a message.
    PostMessage(nullptr, MsgNull, 0, 0);
}

// Draws the whole window on the canvas and copies it across. The surface is asked for each time,
// since SDL makes the old one invalid when the window's size changes.
void ModalWindow::Redraw() {
    if (!sdl) return;
    Draw();
    SDL_Surface* s = SDL_GetWindowSurface(sdl);
    if (!s) return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    Bitmap* b = canvas.Pixels();
    CopyToSurface(s, *b, {0, 0, b->width, b->height}, 0, 0);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(sdl);
}

// ---------------------------------------------------------------- dialogs

bool Dialog::Show(Window* owner, const char* caption, int width, int height) {
    // A focus set before Show is kept, otherwise the first control that can take it gets it. This
    // comes before Open because Open already draws the dialog.
    if (focus_ < 0)
        for (int i = 0; i < int(controls_.size()); ++i)
            if (Focusable(i)) { focus_ = i; break; }
    if (!Open(owner, caption, width, height)) return false;
    // Text fields take typed characters as SDL gives them (layouts, compose keys).
    for (const Control& c : controls_)
        if (c.kind == Control::Edit) {
            SDL_StartTextInput();
            break;
        }
    // Blocks here until Finish is called. The controls belong to the dialog object, so their final
    // state can still be read after Show returns.
    Run();
    Close();
    return true;
}

// The index returned stays good, as controls are only appended, but a reference from C() may
// dangle after another Add, because the vector can move.
int Dialog::Add(Control c) {
    controls_.push_back(std::move(c));
    return int(controls_.size()) - 1;
}

bool Dialog::Focusable(int i) const { return controls_[std::size_t(i)].kind != Control::Label; }

// An index out of range or that of a label is ignored and the focus stays where it was.
void Dialog::SetFocus(int index) {
    if (index >= 0 && index < int(controls_.size()) && Focusable(index)) focus_ = index;
}

// Scrolls no further than needed: a list 84 high shows (84 - 4) / 16 = 5 rows, so going to row 7
// from top 0 sets top to 3. OnChange is called even when the row is the same, but not for an empty
// list.
void Dialog::SelectRow(int index, int row) {
    Control& c = C(index);
    if (c.items.empty()) { c.sel = -1; return; }
    row = std::clamp(row, 0, int(c.items.size()) - 1);
    c.sel = row;
    int rows = std::max(1, (c.r.bottom - c.r.top - 4) / RowHeight);
    if (row < c.top) c.top = row;
    if (row >= c.top + rows) c.top = row - rows + 1;
    OnChange(index);
}

// Searches backwards, so where controls overlap the one drawn last gets the click. Labels are
// passed over, and a click on one counts as a click on no control.
int Dialog::At(int x, int y) const {
    for (int i = int(controls_.size()) - 1; i >= 0; --i) {
        const Rect& r = controls_[std::size_t(i)].r;
        if (controls_[std::size_t(i)].kind != Control::Label && x >= r.left && x < r.right &&
            y >= r.top && y < r.bottom)
            return i;
    }
    return -1;
}

// Later layers cover earlier ones: the face, then the dialog's own drawing, then the controls in
// the order they were added.
void Dialog::Draw() {
    canvas.Fill({0, 0, canvas.Width(), canvas.Height()}, ui::Face);
    DrawExtra();
    for (int i = 0; i < int(controls_.size()); ++i) DrawControl(i);
}

void Dialog::DrawControl(int i) {
    Control& c = C(i);
    bool focused = i == focus_;
    Rect r = c.r;
    switch (c.kind) {
    case Control::Label:
        canvas.Text(r.left, r.top + (r.bottom - r.top - canvas.TextHeight()) / 2, c.text, ui::Text,
                    nullptr, true);
        break;
    case Control::Button: {
        bool down = pressed_ == i && pressedInside_;
        // The frame is taken out of the button's own rectangle, so a button keeps its outer size
        // when focus comes and goes.
        bool framed = c.isDefault || focused;
        Rect b = r;
        if (framed) {
            canvas.Frame(r, ui::Dark);
            b = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
        canvas.Fill(b, ui::Face);
        canvas.Raised(b, down);
        Rect t = b;
        // Only the left and top edges move, so centring halves the shift and the caption goes one
        // pixel right and down.
        if (down) t.left += 2, t.top += 2;
        canvas.TextCentred(t, c.text, ui::Text, nullptr, true);
        if (focused) canvas.Dotted({b.left + 3, b.top + 3, b.right - 3, b.bottom - 3});
        break;
    }
    case Control::Edit: {
        canvas.Fill(r, ui::Field);
        canvas.Sunken(r);
        int th = canvas.TextHeight();
        int ty = r.top + (r.bottom - r.top - th) / 2;
        // Long texts show their end, where typing happens.
        std::string shown = c.text;
        while (!shown.empty() && canvas.TextWidth(shown) > r.right - r.left - 10) shown.erase(0, 1);
        canvas.Text(r.left + 4, ty, shown, ui::Text);
        if (focused) {
            // The caret sits at the end of the text, the one place where typing and Backspace
            // work. The 10 pixels held back above leave room for it.
            int cx = r.left + 4 + canvas.TextWidth(shown);
            canvas.VLine(cx, ty, ty + th, ui::Dark);
        }
        break;
    }
    case Control::Check: {
        int by = r.top + (r.bottom - r.top - 13) / 2;
        Rect box{r.left, by, r.left + 13, by + 13};
        canvas.Fill(box, ui::Field);
        canvas.Sunken(box);
        if (c.checked)
            for (int k = 0; k < 7; ++k) {
                // A tick: down 2 then up 4, three pixels thick.
                int x = box.left + 3 + k, y = k < 3 ? box.top + 5 + k : box.top + 7 - (k - 2);
                // The tops run 5, 6, 7, 6, 5, 4, 3 pixels below the box's top for k from 0 to 6.
                canvas.VLine(x, y, y + 3, ui::Dark);
            }
        canvas.Text(r.left + 18, r.top + (r.bottom - r.top - canvas.TextHeight()) / 2, c.text, ui::Text,
                    nullptr, true);
        if (focused)
            canvas.Dotted({r.left + 16, r.top, std::min(r.right, r.left + 22 + canvas.TextWidth(c.text, nullptr, true)),
                           r.bottom});
        break;
    }
    case Control::List: {
        canvas.Fill(r, ui::Field);
        canvas.Sunken(r);
        // Whole rows that fit inside the 2 pixel border, but at least one. SelectRow and the key
        // and wheel handling work it out the same way, and they must agree for the selection to
        // stay in view.
        int rows = std::max(1, (r.bottom - r.top - 4) / RowHeight);
        for (int k = 0; k < rows && c.top + k < int(c.items.size()); ++k) {
            int row = c.top + k;
            Rect rr{r.left + 2, r.top + 2 + k * RowHeight, r.right - 2, r.top + 2 + (k + 1) * RowHeight};
            bool sel = row == c.sel;
            // The selection turns grey when the list loses the focus, so it can still be seen.
            if (sel) canvas.Fill(rr, focused ? ui::Select : ui::Grey);
            canvas.Text(rr.left + 3, rr.top + (RowHeight - canvas.TextHeight()) / 2,
                        c.items[std::size_t(row)], sel ? ui::SelectText : ui::Text);
            if (sel && focused) canvas.Dotted(rr);
        }
        if (int(c.items.size()) > rows) {
            // How far down the list the view is, as a thin bar on the right.
            int h = r.bottom - r.top - 4;
            int len = std::max(8, h * rows / int(c.items.size()));
            // Spreads the free length over the possible top rows: with 20 items, 5 rows and h 80,
            // len is 20, and the last top row, 15, gives 60, so the bar ends exactly at the
            // bottom.
            int pos = (h - len) * c.top / std::max(1, int(c.items.size()) - rows);
            canvas.Fill({r.right - 6, r.top + 2 + pos, r.right - 3, r.top + 2 + pos + len}, ui::Grey);
        }
        break;
    }
    }
}

// Expects ch in lower case, and stops at the first control that matches. Fields and lists are left
// out because their text is contents, where an ampersand marks nothing.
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
            // This makes the order of Add matter: a field's label has to be added before the
            // field, with no other focusable control between them.
            for (int k = i + 1; k < int(controls_.size()); ++k)
                if (Focusable(k)) { focus_ = k; break; }
        }
        return;
    }
}

void Dialog::OnEvent(const SDL_Event& e) {
    Control* f = focus_ >= 0 ? &C(focus_) : nullptr;
    // A case that ends in break has the window redrawn at the bottom, while one that returns
    // leaves it as it is.
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) OnCommand(IdCancel);
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) break;
        else return;
        break;
    case SDL_KEYDOWN: {
        SDL_Keycode k = e.key.keysym.sym;
        bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0, alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (k == SDLK_TAB) {
            int n = int(controls_.size());
            for (int s = 1; s <= n; ++s) {
                // Adding n - s instead of subtracting s keeps the sum from going negative: with 5
                // controls and focus 1, Shift+Tab tries 0, then 4. The last step comes back to the
                // start, so a lone focusable control keeps the focus.
                int i = ((focus_ < 0 ? 0 : focus_) + (shift ? n - s : s)) % n;
                if (Focusable(i)) { focus_ = i; break; }
            }
        } else if (k == SDLK_ESCAPE) {
            OnCommand(IdCancel);
        } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
            // Enter goes to a focused list or button first. From a field, a check box or no focus
            // at all it presses the default button, if there is one.
            if (f && f->kind == Control::List) OnActivate(focus_);
            else if (f && f->kind == Control::Button) OnCommand(f->id);
            else
                for (Control& c : controls_)
                    if (c.kind == Control::Button && c.isDefault) { OnCommand(c.id); break; }
        } else if (k == SDLK_SPACE && f && f->kind == Control::Button) {
            OnCommand(f->id);
        } else if (k == SDLK_SPACE && f && f->kind == Control::Check) {
            f->checked = !f->checked;
            OnChange(focus_);
        } else if (k == SDLK_BACKSPACE && f && f->kind == Control::Edit) {
            if (!f->text.empty()) f->text.pop_back(), OnChange(focus_);
        } else if (f && f->kind == Control::List &&
                   (k == SDLK_UP || k == SDLK_DOWN || k == SDLK_PAGEUP || k == SDLK_PAGEDOWN ||
                    k == SDLK_HOME || k == SDLK_END)) {
            int rows = std::max(1, (f->r.bottom - f->r.top - 4) / RowHeight);
            int row = f->sel;
            if (k == SDLK_UP) --row;
            if (k == SDLK_DOWN) ++row;
            if (k == SDLK_PAGEUP) row -= rows;
            if (k == SDLK_PAGEDOWN) row += rows;
            if (k == SDLK_HOME) row = 0;
            if (k == SDLK_END) row = int(f->items.size()) - 1;
            // SelectRow limits the row at the far end as well. With nothing selected, sel is -1,
            // so Up and Down both land on row 0.
            SelectRow(focus_, std::max(row, 0));
        } else if (k < 128 && std::isalnum(int(k)) && (alt || !f || f->kind != Control::Edit)) {
            // Inside a text field a letter is a mnemonic only with Alt held, as plain letters are
            // typed there. Elsewhere Alt is not needed.
            Mnemonic(std::tolower(int(k)));
        }
        break;
    }
    case SDL_TEXTINPUT:
        // With Alt held the key has been offered as a mnemonic already, so its character must not
        // be typed as well.
        if (f && f->kind == Control::Edit && !(SDL_GetModState() & KMOD_ALT)) {
            bool changed = false;
            for (const char* p = e.text.text; *p; ++p) {
                unsigned char ch = static_cast<unsigned char>(*p);
                // Keeps printable ASCII alone. The bytes of a longer UTF-8 character are all 128
                // or more, so such a character is dropped whole and Backspace can remove one byte
                // at a time.
                if (ch < 32 || ch >= 127 || f->text.size() >= f->maxLen) continue;
                if (f->numeric && !std::isdigit(ch)) continue;
                f->text += char(ch);
                changed = true;
            }
            if (changed) OnChange(focus_);
        }
        break;
    case SDL_MOUSEBUTTONDOWN: {
        if (e.button.button != SDL_BUTTON_LEFT) return;
        int i = At(e.button.x, e.button.y);
        if (i < 0) {
            ClickExtra(e.button.x, e.button.y, e.button.clicks);
            break;
        }
        focus_ = i;
        Control& c = C(i);
        if (c.kind == Control::Button) {
            // A button is only held down here. Its command is given on release, so the user can
            // still slide off it to cancel.
            pressed_ = i;
            pressedInside_ = true;
        } else if (c.kind == Control::Check) {
            c.checked = !c.checked;
            OnChange(i);
        } else if (c.kind == Control::List) {
            // The 2 is the list's border: a click 40 pixels below its top is on row (40 - 2) / 16
            // = 2 of those in view. Clicks below the last item are ignored.
            int row = c.top + (e.button.y - c.r.top - 2) / RowHeight;
            if (row >= 0 && row < int(c.items.size())) {
                SelectRow(i, row);
                // Comes after SelectRow, so the handler finds the clicked row selected.
                if (e.button.clicks >= 2) OnActivate(i);
            }
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (pressed_ < 0) return;
        {
            // Sliding off the button lets it up and sliding back presses it again, as long as the
            // mouse button is held.
            const Rect& r = C(pressed_).r;
            pressedInside_ = e.motion.x >= r.left && e.motion.x < r.right && e.motion.y >= r.top &&
                             e.motion.y < r.bottom;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || pressed_ < 0) return;
        {
            int p = pressed_;
            bool inside = pressedInside_;
            // Cleared before the command is given: should OnCommand open a box of its own, this
            // button is not drawn as held down when the dialog is repainted behind it.
            pressed_ = -1;
            if (inside) OnCommand(C(p).id);
        }
        break;
    case SDL_MOUSEWHEEL:
        if (f && f->kind == Control::List) {
            int rows = std::max(1, (f->r.bottom - f->r.top - 4) / RowHeight);
            // Three rows a notch, upwards for positive y, stopping when the last item reaches the
            // bottom. The wheel moves the focused list, wherever the pointer is, and the selection
            // may scroll out of view.
            f->top = std::clamp(f->top - e.wheel.y * 3, 0, std::max(0, int(f->items.size()) - rows));
        }
        break;
    default: return;
    }
    // Once the dialog is done its window is about to close, so drawing it again would be wasted.
    if (!done) Redraw();
}

}  // namespace plat::sdl

// dialog.h - the small set of controls the SDL backend's boxes and dialogs
// are made of: push buttons, text fields, check boxes, lists and labels,
// with keyboard focus (Tab), mnemonics, a default button (Enter) and
// Cancel (Escape), in the classic desktop look. Depends on sdl_backend.h.
#pragma once

#include "sdl_backend.h"

namespace plat::sdl {

// The SDL window a new box or dialog belongs to: the topmost one open, else
// the owner's (or the main window's).
SDL_Window* ParentWindow(Window* owner);

struct Control {
    enum Kind { Button, Edit, Check, List, Label } kind = Label;
    Rect r;
    std::string text;  // label, caption or field contents
    int id = 0;        // buttons: the command they give
    bool isDefault = false;
    bool numeric = false;       // fields: digits only
    std::size_t maxLen = 255;   // fields
    bool checked = false;       // check boxes
    std::vector<std::string> items;  // lists
    int sel = -1, top = 0;      // lists
};

class Dialog : public ModalWindow {
public:
    // Opens the dialog and runs it until it finishes; false when no window
    // could be opened.
    bool Show(Window* owner, const char* caption, int width, int height);

protected:
    static constexpr int RowHeight = 16;  // a list's rows
    int Add(Control c);
    Control& C(int index) { return controls_[std::size_t(index)]; }
    const Control& C(int index) const { return controls_[std::size_t(index)]; }
    void SetFocus(int index);
    int Focus() const { return focus_; }
    void SelectRow(int index, int row);  // a list's selection, kept in view
    // A button, Enter (the default button), Escape (IdCancel), a closed window (IdCancel).
    virtual void OnCommand(int id) = 0;
    virtual void OnChange(int) {}    // a field's text, a check box, a list's selection
    virtual void OnActivate(int) {}  // a list row double-clicked or Enter on a list
    virtual void DrawExtra() {}
    virtual bool ClickExtra(int, int, int) { return false; }
    void Draw() override;
    void OnEvent(const SDL_Event& e) override;

private:
    void DrawControl(int index);
    int At(int x, int y) const;
    bool Focusable(int index) const;
    void Mnemonic(int ch);
    std::vector<Control> controls_;
    int focus_ = -1;
    int pressed_ = -1;
    bool pressedInside_ = false;
};

// A box with a text, an icon and buttons ("&Yes", "&No", ...); the index of
// the button chosen (Escape and closing choose the last).
int AskBox(Window* owner, const std::string& text, const char* caption, BoxIcon icon,
           const std::vector<std::string>& buttons);

}  // namespace plat::sdl

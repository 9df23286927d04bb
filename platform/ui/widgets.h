// widgets.h - what the files of platform/ui share: the menu bar's titles,
// and what boxes and dialogs are made of: the panel each one runs in, and
// the small set of controls on it (push buttons, text fields, check boxes,
// lists and labels) with keyboard focus (Tab), mnemonics, a default button
// (Enter) and Cancel (Escape), in the classic desktop look. Depends on ui.h
// and the painter. Only files of platform/ui include it.
#pragma once

#include "objects.h"
#include "ui.h"

#include <vector>

namespace plat::ui {

// Device pixels to the layer's own, rounding down (also left of and above
// a frame or panel).
inline int Own(int device, int scale) {
    return device >= 0 ? device / scale : -((-device + scale - 1) / scale);
}

// The title of the menu bar at x (the layer's pixels), measured with
// `measure`'s font; -1: none.
int MenuTitleAt(Painter& measure, const Menu& menu, int x);
// The title whose mnemonic is `ch` (lower case); -1: none.
int MenuTitleByMnemonic(const Menu& menu, int ch);

// A box or dialog: a panel of the backend's, drawn on its painter in the
// layer's own pixels and fed its events (PanelInput) while the core's modal
// loop runs, so the other windows keep being repainted and their menus keep
// answering.
class Panel {
public:
    Panel();  // its painter at the backend's scale
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    virtual ~Panel();
    // Opens the panel (width x height of the layer's pixels); false when it
    // cannot be.
    bool Open(Window* owner, const char* caption, int width, int height, bool typing);
    void Close();
    // Runs the core's modal loop until Finish.
    void Run();
    void Finish();
    void Redraw();  // Draw, then show the whole panel
    void Rescale(int scale);  // the painter at `scale`, then Redraw
    int Id() const { return id_; }
    virtual void Draw() = 0;
    virtual void OnEvent(const Event& e) = 0;

protected:
    Painter painter;
    bool done = false;

private:
    int id_ = 0;
};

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

class Dialog : public Panel {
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
    void OnEvent(const Event& e) override;

private:
    static int VisibleRows(const Control& list);
    void DrawControl(int index);
    void DrawLabel(const Control& c, const Rect& r);
    void DrawButton(const Control& c, const Rect& r, bool focused, bool down);
    void DrawEdit(const Control& c, const Rect& r, bool focused);
    void DrawCheck(const Control& c, const Rect& r, bool focused);
    void DrawList(const Control& c, const Rect& r, bool focused);
    Control* Focused();
    void OnKey(const Event& e);
    void MoveFocus(bool back);  // Tab, Shift+Tab
    void Enter();               // the focused list or button, else the default button
    bool ListKey(int vk);       // the arrows, Page Up and Down, Home and End in a list
    void OnText(const Event& e);
    void OnPress(int x, int y, int clicks);
    void OnRelease();
    void OnWheel(int steps);
    int At(int x, int y) const;
    bool Focusable(int index) const;
    void Mnemonic(int ch);
    std::vector<Control> controls_;
    int focus_ = -1;
    int pressed_ = -1;
    bool pressedInside_ = false;
};

// The size of a push button.
constexpr int ButtonW = 75, ButtonH = 23;

inline Control MakeButton(Rect r, const char* text, int id, bool isDefault = false) {
    Control c;
    c.kind = Control::Button;
    c.r = r;
    c.text = text;
    c.id = id;
    c.isDefault = isDefault;
    return c;
}
inline Control MakeLabel(Rect r, const std::string& text) {
    Control c;
    c.kind = Control::Label;
    c.r = r;
    c.text = text;
    return c;
}
inline Control MakeEdit(Rect r, const std::string& text, bool numeric = false, std::size_t maxLen = 255) {
    Control c;
    c.kind = Control::Edit;
    c.r = r;
    c.text = text;
    c.numeric = numeric;
    c.maxLen = maxLen;
    return c;
}

// A box with a text, an icon and buttons ("&Yes", "&No", ...); the index of
// the button chosen (Escape and closing choose the last).
int AskBox(Window* owner, const std::string& text, const char* caption, BoxIcon icon,
           const std::vector<std::string>& buttons);

}  // namespace plat::ui

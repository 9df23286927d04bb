// controls.h - the controls dialogs are made of, in the classic desktop
// look: a push button, a text field, a check box, a list and a label.
//
// Each control draws itself on a painter whose origin is its top-left
// corner, clipped to it, and takes the keys, typed text, presses and wheel
// steps its dialog hands it; it tells the dialog what came of them through
// ControlHost. The dialog keeps what is shared: the focus and its Tab order,
// the mouse between a press and its release, mnemonics, the default button
// (Enter) and Cancel (Escape). Depends on the painter. Only files of
// platform/ui include it.
#pragma once

#include "painter.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

class Control;

// What a control tells the dialog it is on.
class ControlHost {
public:
    virtual void Pushed(int command) = 0;      // a button gave its command
    virtual void Changed(Control& c) = 0;      // a field's text, a check box, a list's selection
    virtual void Activated(Control& c) = 0;    // a list's row double-clicked, or Enter on a list
    virtual void SetFocus(Control& c) = 0;     // c takes the keyboard
    virtual void FocusAfter(Control& c) = 0;   // the control after c in Tab order takes it

protected:
    ~ControlHost() = default;
};

class Control {
public:
    explicit Control(Rect area, std::string text = {}) : area_(area), text_(std::move(text)) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    // Where it is on its dialog, in the layer's pixels.
    const Rect& Area() const { return area_; }
    // A label's or button's caption, a field's contents.
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Whether it takes the focus (Tab, clicks) and the mouse; labels do not.
    virtual bool Focusable() const { return true; }
    // Whether it takes typed characters (which the backend then gives as
    // the user's layout and compose keys make them).
    virtual bool TakesText() const { return false; }
    // The button that Enter pushes when the focus is on none.
    virtual bool IsDefault() const { return false; }
    // The mnemonic (lower case) that reaches it, 0: none, and what it does.
    virtual int Mnemonic() const { return 0; }
    virtual void OnMnemonic(ControlHost&) {}

    // Draws it in its own coordinates (Bounds); `pressed`: the mouse that
    // pressed it is held and over it.
    virtual void Draw(Painter& p, bool focused, bool pressed) const = 0;

    // A key while it has the focus; false when the key is not its own.
    virtual bool Key(int, ControlHost&) { return false; }
    // Enter while it has the focus; false: the default button takes it.
    virtual bool Enter(ControlHost&) { return false; }
    // Characters typed while it has the focus.
    virtual void Type(std::string_view, ControlHost&) {}
    // A press of the left button at p (its own coordinates), after it took
    // the focus; true when it follows the mouse until the release.
    virtual bool Press(Point, int, ControlHost&) { return false; }
    // The press it followed was released over it.
    virtual void Click(ControlHost&) {}
    // Wheel steps while it has the focus (positive: away from the user).
    virtual void Wheel(int) {}

protected:
    // Its rectangle moved to the origin.
    Rect Bounds() const { return {0, 0, area_.Width(), area_.Height()}; }

private:
    Rect area_;
    std::string text_;
};

// The size of a push button.
constexpr int ButtonW = 75, ButtonH = 23;

// A push button: Space, Enter, its mnemonic or a click gives its command.
class Button : public Control {
public:
    Button(Rect area, std::string text, int command, bool isDefault = false)
        : Control(area, std::move(text)), command_(command), default_(isDefault) {}
    bool IsDefault() const override { return default_; }
    int Mnemonic() const override { return MnemonicOf(Text()); }
    // Pushed where the focus is, which stays.
    void OnMnemonic(ControlHost& host) override { host.Pushed(command_); }
    void Draw(Painter& p, bool focused, bool pressed) const override;
    bool Key(int vk, ControlHost& host) override;
    bool Enter(ControlHost& host) override;
    bool Press(Point, int, ControlHost&) override { return true; }
    void Click(ControlHost& host) override { host.Pushed(command_); }

private:
    int command_;
    bool default_;
};

// A one-line text field, typed at its end; Backspace takes the last
// character back. Long texts show their end.
class TextField : public Control {
public:
    TextField(Rect area, std::string text, bool digitsOnly = false, std::size_t maxLength = 255)
        : Control(area, std::move(text)), digitsOnly_(digitsOnly), maxLength_(maxLength) {}
    bool TakesText() const override { return true; }
    void Draw(Painter& p, bool focused, bool pressed) const override;
    bool Key(int vk, ControlHost& host) override;
    void Type(std::string_view text, ControlHost& host) override;

private:
    bool digitsOnly_;
    std::size_t maxLength_;
};

// A check box with its caption; Space, its mnemonic or a click turns it.
class CheckBox : public Control {
public:
    CheckBox(Rect area, std::string text, bool checked) : Control(area, std::move(text)), checked_(checked) {}
    bool Checked() const { return checked_; }
    int Mnemonic() const override { return MnemonicOf(Text()); }
    void OnMnemonic(ControlHost& host) override;
    void Draw(Painter& p, bool focused, bool pressed) const override;
    bool Key(int vk, ControlHost& host) override;
    bool Press(Point, int, ControlHost& host) override;

private:
    void Toggle(ControlHost& host);
    bool checked_;
};

// A list of rows, one of them selected, with a bar that shows how far down
// the view is. The arrows, Page Up and Down, Home, End and clicks select;
// the wheel scrolls; Enter and a double click activate.
class ListBox : public Control {
public:
    static constexpr int RowHeight = 16;
    explicit ListBox(Rect area, std::vector<std::string> items = {})
        : Control(area), items_(std::move(items)) {}
    const std::vector<std::string>& Items() const { return items_; }
    // New rows, none selected, the first at the top.
    void SetItems(std::vector<std::string> items);
    // The selected row, -1: none; and its text (none: empty).
    int Selection() const { return sel_; }
    const std::string& SelectedItem() const;
    // Selects a row (-1: none) without telling the dialog; a row out of
    // view is scrolled to the middle.
    void SetSelection(int row);
    void Draw(Painter& p, bool focused, bool pressed) const override;
    bool Key(int vk, ControlHost& host) override;
    bool Enter(ControlHost& host) override;
    bool Press(Point at, int clicks, ControlHost& host) override;
    void Wheel(int steps) override;

private:
    int VisibleRows() const;
    // Selects a row (clamped) and keeps it in view.
    void Select(int row, ControlHost& host);
    std::vector<std::string> items_;
    int sel_ = -1, top_ = 0;
};

// A caption; its mnemonic gives the focus to the control after it.
class Label : public Control {
public:
    Label(Rect area, std::string text) : Control(area, std::move(text)) {}
    bool Focusable() const override { return false; }
    int Mnemonic() const override { return MnemonicOf(Text()); }
    void OnMnemonic(ControlHost& host) override { host.FocusAfter(*this); }
    void Draw(Painter& p, bool focused, bool pressed) const override;
};

}  // namespace plat::ui

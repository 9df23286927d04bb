// widgets.h - what the files of platform/ui share: the menu bar's titles,
// and what boxes and dialogs are made of: the panel each one runs in, and
// the dialog that holds controls (controls.h) with keyboard focus (Tab),
// mnemonics, a default button (Enter) and Cancel (Escape). Depends on ui.h,
// the painter and the controls. Only files of platform/ui include it.
#pragma once

#include "controls.h"
#include "objects.h"
#include "ui.h"

#include <memory>
#include <utility>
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

// A box or dialog: a panel of the screen's, drawn on its painter in the
// layer's own pixels and fed its events (ScreenDesktop::Input) while the
// core's modal loop runs, so the other windows keep being repainted and their
// menus keep answering.
class Panel {
public:
    explicit Panel(ScreenDesktop& desktop);  // its painter at the desktop's scale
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
    ScreenDesktop& desktop;
    Painter painter;
    bool done = false;

private:
    int id_ = 0;
};

// A dialog: controls on a panel. It keeps the focus and its Tab order, the
// mouse between a press and its release, mnemonics, the default button
// (Enter) and Cancel (Escape), and hands the other keys, typed text and
// wheel steps to the focused control and presses to the control under the
// mouse, each drawn in its own coordinates.
class Dialog : public Panel, private ControlHost {
public:
    using Panel::Panel;
    // Opens the dialog and runs it until it finishes; false when no window
    // could be opened.
    bool Show(Window* owner, const char* caption, int width, int height);

protected:
    // A control of type T made of `args`, last in Tab order.
    template <class T, class... Args>
    T* Add(Args&&... args) {
        controls_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(controls_.back().get());
    }
    void SetFocus(Control& c) override;
    Control* Focused() const { return focus_ >= 0 ? controls_[std::size_t(focus_)].get() : nullptr; }
    // A button, Enter (the default button), Escape (IdCancel), a closed window (IdCancel).
    virtual void OnCommand(int id) = 0;
    virtual void OnChange(Control&) {}    // a field's text, a check box, a list's selection
    virtual void OnActivate(Control&) {}  // a list row double-clicked or Enter on a list
    virtual void DrawExtra() {}
    virtual bool ClickExtra(int, int, int) { return false; }
    void Draw() override;
    void OnEvent(const Event& e) override;

private:
    void Pushed(int command) override { OnCommand(command); }
    void Changed(Control& c) override { OnChange(c); }
    void Activated(Control& c) override { OnActivate(c); }
    void FocusAfter(Control& c) override;
    int IndexOf(const Control& c) const;
    void OnKey(const Event& e);
    void MoveFocus(bool back);  // Tab, Shift+Tab
    void Enter();               // the focused control, else the default button
    void Mnemonic(int ch);
    void OnPress(int x, int y, int clicks);
    void OnRelease();
    Control* At(int x, int y) const;
    std::vector<std::unique_ptr<Control>> controls_;
    int focus_ = -1;
    Control* pressed_ = nullptr;  // holds the mouse until its release
    bool pressedInside_ = false;
};

// A box with a text, an icon and buttons ("&Yes", "&No", ...); the index of
// the button chosen (Escape and closing choose the last).
int AskBox(ScreenDesktop& desktop, Window* owner, const std::string& text, const char* caption, BoxIcon icon,
           const std::vector<std::string>& buttons);

}  // namespace plat::ui

// menubar.cpp - the menu bar: its drawing and modal tracking.
//
// The bar is drawn by the layer in the classic desktop look: a light grey
// bar with black titles and underlined mnemonics; popups raised with a
// shadow, the highlighted item navy with white text, an arrow for
// submenus, an etched line for separators. Tracking is modal: it runs its
// own loop over the screen's events (Screen::NextEvent), showing frames
// of its own: the window's pixels with the open popups drawn over them, so
// the program's code does not run until an item is chosen or the menu is
// left; the window's own pixels are never touched. Depends on the painter
// and the screen that shows the frames. Does not post the command: the core does that
// with the number returned.
#include "widgets.h"

#include <algorithm>
#include <cctype>

namespace plat::ui {
namespace {

constexpr int TitlePad = 7;     // each side of a title's text
constexpr int ItemHeight = 18;  // a popup item
constexpr int SeparatorHeight = 8;
constexpr int PopupEdge = 3;    // bevel and padding inside a popup's border
constexpr int TextLeft = 20;    // where item texts start inside a popup
constexpr int ArrowRoom = 22;   // room right of the longest text
constexpr int ShadowSize = 2;

std::vector<Rect> TitleRects(Painter& measure, const Menu& menu) {
    std::vector<Rect> r;
    int x = 1;
    for (const MenuItem& it : menu.items) {
        int w = measure.TextWidth(it.text, nullptr, true) + 2 * TitlePad;
        r.push_back({x, 1, x + w, MenuBarHeight - 1});
        x += w;
    }
    return r;
}

// An open popup: its menu, where it is on the window, its items (in the
// popup's own coordinates, its top-left at 0, 0) and the selected one.
struct Level {
    Menu* menu = nullptr;
    Rect rect;
    std::vector<Rect> items;
    int sel = -1;
};

Level Layout(Painter& measure, Menu* menu, int x, int y, int maxW, int maxH) {
    Level l;
    l.menu = menu;
    int textW = 0;
    for (const MenuItem& it : menu->items)
        if (!it.separator) textW = std::max(textW, measure.TextWidth(it.text, nullptr, true));
    int w = TextLeft + textW + ArrowRoom + 2 * PopupEdge - 6;
    w = std::max(w, 80);
    int h = 2 * PopupEdge;
    for (const MenuItem& it : menu->items) h += it.separator ? SeparatorHeight : ItemHeight;
    // Keep it inside the window: popups are drawn over the window's pixels.
    x = std::max(0, std::min(x, maxW - w - ShadowSize));
    y = std::max(0, std::min(y, maxH - h - ShadowSize));
    l.rect = {x, y, x + w, y + h};
    int iy = PopupEdge;
    for (const MenuItem& it : menu->items) {
        int ih = it.separator ? SeparatorHeight : ItemHeight;
        l.items.push_back({PopupEdge, iy, w - PopupEdge, iy + ih});
        iy += ih;
    }
    return l;
}

void DrawPopup(Painter& c, const Level& l) {
    Painter::Saved keep(c);
    c.Translate(l.rect.left, l.rect.top);
    const Rect r{0, 0, l.rect.Width(), l.rect.Height()};
    c.Shade({r.right, r.top + ShadowSize, r.right + ShadowSize, r.bottom + ShadowSize});
    c.Shade({r.left + ShadowSize, r.bottom, r.right, r.bottom + ShadowSize});
    c.Fill(r, colour::Face);
    c.Raised(r);
    for (std::size_t i = 0; i < l.menu->items.size(); ++i) {
        const MenuItem& it = l.menu->items[i];
        const Rect& ir = l.items[i];
        if (it.separator) {
            int y = (ir.top + ir.bottom) / 2 - 1;
            c.HLine(ir.left + 1, ir.right - 1, y, colour::Shadow);
            c.HLine(ir.left + 1, ir.right - 1, y + 1, colour::Light);
            continue;
        }
        bool hot = int(i) == l.sel;
        std::uint32_t ink = hot ? colour::SelectText : colour::Text;
        if (hot) c.Fill(ir, colour::Select);
        int th = c.TextHeight();
        c.Text(TextLeft, ir.top + (ItemHeight - th) / 2, it.text, ink, nullptr, true);
        if (it.popup) {
            // A small solid arrow pointing right.
            int ax = ir.right - 10, ay = (ir.top + ir.bottom) / 2;
            for (int k = 0; k < 4; ++k) c.VLine(ax + k, ay - 3 + k, ay + 4 - k, ink);
        }
    }
}

// The bar, `width` wide, at the top of `c`; title `hot` lit (-1: none).
void DrawMenuBar(Painter& c, const Menu& menu, int hot, int width) {
    c.Fill({0, 0, width, MenuBarHeight}, colour::Face);
    std::vector<Rect> titles = TitleRects(c, menu);
    int th = c.TextHeight();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        bool lit = int(i) == hot;
        if (lit) c.Fill(titles[i], colour::Select);
        c.Text(titles[i].left + TitlePad, (MenuBarHeight - th) / 2, menu.items[i].text,
               lit ? colour::SelectText : colour::Text, nullptr, true);
    }
}

// The item of the popup at (x, y) of the window; -1: none.
int ItemAt(const Level& l, int x, int y) {
    const Point local{x - l.rect.left, y - l.rect.top};
    for (std::size_t i = 0; i < l.items.size(); ++i)
        if (l.items[i].Contains(local)) return int(i);
    return -1;
}

// The next selectable item from `from` in direction `step` (wrapping), or -1.
int NextItem(const Menu& m, int from, int step) {
    int n = int(m.items.size());
    if (n == 0) return -1;
    int i = from;
    for (int k = 0; k < n; ++k) {
        i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
        if (!m.items[std::size_t(i)].separator) return i;
    }
    return -1;
}

class Tracker {
public:
    Tracker(const Frame& frame, Window* w)
        : frame_(frame), desktop_(frame.Owner()), screen_(desktop_.TheScreen()), w_(w), menu_(*w->menu) {
        width_ = w_->normalWidth;
        height_ = w_->normalHeight + MenuBarHeight;
        FollowFrame();
    }

    int Run(std::uintptr_t how) {
        if (how == 0) {
            title_ = 0;
        } else {
            int t = int(how) - 1;
            if (t < 0 || t >= int(menu_.items.size())) return 0;
            bool byMouse = (screen_.HeldButtons() & 1) != 0;
            Open(t, !byMouse);
        }
        Draw();
        while (!end_) {
            Event e;
            if (!screen_.NextEvent(e, true)) break;
            Handle(e);
            while (!end_ && screen_.NextEvent(e, false)) Handle(e);
            if (!end_) Draw();
        }
        if (closeAfter_) QueueInput({w_, MsgUserClose, 0, 0, 0});
        return chosen_;
    }

private:
    // Draws at the frame's scale, which changes when the window is laid out
    // again (resized) during the tracking; the next image is then whole.
    void FollowFrame() {
        if (frame_.Scale() != scale_) {
            scale_ = frame_.Scale();
            image_.Resize(width_, height_, scale_);
            titles_ = TitleRects(image_, menu_);
        }
        shown_ = false;
    }

    void Open(int title, bool selectFirst) {
        title_ = title;
        levels_.clear();
        open_ = false;
        Menu* m = menu_.items[std::size_t(title)].popup;
        if (!m || m->items.empty()) {
            // A title without a popup is a command of its own.
            return;
        }
        levels_.push_back(Layout(image_, m, titles_[std::size_t(title)].left, MenuBarHeight, width_, height_));
        open_ = true;
        if (selectFirst) levels_[0].sel = NextItem(*m, -1, 1);
    }

    void OpenSub(std::size_t level, bool selectFirst) {
        levels_.resize(level + 1);
        Level& l = levels_[level];
        if (l.sel < 0) return;
        Menu* sub = l.menu->items[std::size_t(l.sel)].popup;
        if (!sub || sub->items.empty()) return;
        const int top = l.rect.top + l.items[std::size_t(l.sel)].top - PopupEdge;
        Level s = Layout(image_, sub, l.rect.right - PopupEdge, top, width_, height_);
        // No room on the right: open to the left of the parent.
        if (s.rect.left < l.rect.right - PopupEdge && l.rect.left - s.rect.Width() >= 0)
            s = Layout(image_, sub, l.rect.left - s.rect.Width() + PopupEdge, top, width_, height_);
        if (selectFirst) s.sel = NextItem(*sub, -1, 1);
        levels_.push_back(s);
    }

    // Chooses the selected item of the deepest level, or opens its submenu.
    void Activate() {
        if (levels_.empty()) return;
        Level& l = levels_.back();
        if (l.sel < 0) return;
        const MenuItem& it = l.menu->items[std::size_t(l.sel)];
        if (it.popup) {
            OpenSub(levels_.size() - 1, true);
        } else if (!it.separator) {
            chosen_ = it.id;
            end_ = true;
        }
    }

    void Handle(const Event& e) {
        if (e.kind == Event::KeyUp) {
            if (Frame* main = desktop_.FindFrame(MainWindowOf())) main->KeyUpAside(e);
            return;
        }
        if (e.window != w_ || e.panel) {
            // Other windows (an open box) still repaint; their input waits.
            if (e.kind == Event::Expose) {
                if (e.panel) desktop_.Input(e);
                else screen_.ShowFrame(e.window, nullptr);
            }
            if (e.kind == Event::ButtonDown) end_ = true, endPress = 1u << e.button;
            return;
        }
        int x = Own(e.x, scale_), y = Own(e.y, scale_);
        switch (e.kind) {
        case Event::Close: end_ = closeAfter_ = true; break;
        case Event::Expose: FollowFrame(); break;
        case Event::FocusLost:
        case Event::Minimized: end_ = true; break;
        case Event::KeyDown: Key(e); break;
        case Event::Motion: Move(x, y, e.held != 0); break;
        case Event::ButtonDown:
            Press(x, y);
            if (end_) endPress = 1u << e.button;
            break;
        case Event::ButtonUp: Release(x, y); break;
        default: break;
        }
    }

    int TitleAt(int x, int y) const {
        if (y < 0 || y >= MenuBarHeight) return -1;
        for (std::size_t i = 0; i < titles_.size(); ++i)
            if (x >= titles_[i].left && x < titles_[i].right) return int(i);
        return -1;
    }

    // The deepest open level under (x, y), or -1.
    int LevelAt(int x, int y) const {
        for (int i = int(levels_.size()) - 1; i >= 0; --i)
            if (levels_[std::size_t(i)].rect.Contains(Point{x, y})) return i;
        return -1;
    }

    void Move(int x, int y, bool held) {
        int t = TitleAt(x, y);
        if (t >= 0) {
            if (t != title_ && (open_ || held)) Open(t, false);
            return;
        }
        int li = LevelAt(x, y);
        if (li < 0) {
            // Off the popups: the deepest level loses its highlight unless it
            // leads to an open submenu.
            if (!levels_.empty() && levels_.size() == std::size_t(deepestWithMouse_ + 1))
                levels_.back().sel = -1;
            return;
        }
        deepestWithMouse_ = li;
        Level& l = levels_[std::size_t(li)];
        int k = ItemAt(l, x, y);
        if (k < 0 || l.menu->items[std::size_t(k)].separator) {
            levels_.resize(std::size_t(li) + 1);
            l.sel = -1;
            return;
        }
        if (k != l.sel || levels_.size() != std::size_t(li) + 1) {
            bool keepSub = k == l.sel && levels_.size() > std::size_t(li) + 1;
            l.sel = k;
            if (!keepSub) {
                levels_.resize(std::size_t(li) + 1);
                if (l.menu->items[std::size_t(k)].popup) OpenSub(std::size_t(li), false);
            }
        }
    }

    void Press(int x, int y) {
        int t = TitleAt(x, y);
        if (t >= 0) {
            if (t == title_ && open_) end_ = true;  // a click on the open title closes it
            else Open(t, false);
            return;
        }
        if (LevelAt(x, y) < 0) end_ = true;  // a click elsewhere leaves the menu
    }

public:
    unsigned endPress = 0;  // the button whose press left the menu (1 << button)

private:

    void Release(int x, int y) {
        int t = TitleAt(x, y);
        if (t >= 0) {
            // A title without a popup is chosen by clicking it.
            const MenuItem& it = menu_.items[std::size_t(t)];
            if (t == title_ && !it.popup && !it.separator) chosen_ = it.id, end_ = true;
            return;
        }
        int li = LevelAt(x, y);
        if (li < 0) return;
        Level& l = levels_[std::size_t(li)];
        int k = ItemAt(l, x, y);
        if (k < 0) return;
        const MenuItem& it = l.menu->items[std::size_t(k)];
        if (it.separator || it.popup) return;
        chosen_ = it.id;
        end_ = true;
    }

    void Key(const Event& k) {
        int code = k.vk;
        switch (code) {
        case vk::Escape: Back(); return;
        case vk::Menu: case vk::F1 + 9:
            if (!k.repeat) end_ = true;
            return;
        case vk::Left: Left(); return;
        case vk::Right: Right(); return;
        case vk::Up: UpDown(-1); return;
        case vk::Down: UpDown(1); return;
        case vk::Return:
        case vk::Space:
            if (!open_) OpenByKey(title_);
            else Activate();
            return;
        default: break;
        }
        int ch = (code >= vk::KeyA && code <= vk::KeyA + 25) || (code >= vk::Key0 && code <= vk::Key0 + 9)
                     ? std::tolower(code) : 0;
        if (ch) Mnemonic(ch);
    }

    // Escape: one level back, then the bar without an open menu, then out.
    void Back() {
        if (levels_.size() > 1) levels_.pop_back();
        else if (open_) levels_.clear(), open_ = false;
        else end_ = true;
    }

    void Left() {
        int n = int(menu_.items.size());
        if (levels_.size() > 1) levels_.pop_back();
        else if (open_) Open((title_ + n - 1) % n, true);
        else title_ = (title_ + n - 1) % n;
    }

    // Into the selected item's submenu, else the next title.
    void Right() {
        if (!levels_.empty()) {
            Level& l = levels_.back();
            if (l.sel >= 0 && l.menu->items[std::size_t(l.sel)].popup) {
                OpenSub(levels_.size() - 1, true);
                return;
            }
        }
        int n = int(menu_.items.size());
        if (open_) Open((title_ + 1) % n, true);
        else title_ = (title_ + 1) % n;
    }

    void UpDown(int step) {
        if (!open_) {
            OpenByKey(title_);
            return;
        }
        Level& l = levels_.back();
        l.sel = NextItem(*l.menu, l.sel, step);
    }

    // Opens title t's menu from the keyboard; a title without one is chosen.
    void OpenByKey(int t) {
        Open(t, true);
        if (!open_) Command();
    }

    // The title, or in the open menu the item, whose mnemonic is ch.
    void Mnemonic(int ch) {
        if (!open_) {
            int t = MenuTitleByMnemonic(menu_, ch);
            if (t >= 0) OpenByKey(t);
            return;
        }
        Level& l = levels_.back();
        for (std::size_t i = 0; i < l.menu->items.size(); ++i)
            if (!l.menu->items[i].separator && MnemonicOf(l.menu->items[i].text) == ch) {
                l.sel = int(i);
                Activate();
                return;
            }
    }

    // A title without a popup chosen from the keyboard.
    void Command() {
        const MenuItem& it = menu_.items[std::size_t(title_)];
        if (!it.popup && !it.separator) chosen_ = it.id, end_ = true;
    }

    void Draw() {
        image_.Enlarge(w_->surface, {0, 0, w_->surface.width, w_->surface.height}, 0, MenuBarHeight);
        DrawMenuBar(image_, menu_, title_, width_);
        for (const Level& l : levels_) DrawPopup(image_, l);
        // What changed since the last image: the bar, and the popups (with
        // their shadows) open then or now; the first image is new throughout.
        Rect changed{0, 0, width_, shown_ ? MenuBarHeight : height_};
        auto add = [&](const Rect& r) {
            changed = changed.Union({r.left, r.top, r.right + ShadowSize, r.bottom + ShadowSize});
        };
        for (const Rect& r : popups_) add(r);
        popups_.clear();
        for (const Level& l : levels_) add(l.rect), popups_.push_back(l.rect);
        shown_ = true;
        const Rect device = changed.Intersect({0, 0, width_, height_}).Scaled(scale_);
        screen_.ShowFrameChange(w_, *image_.Pixels(), device);
    }

    const Frame& frame_;
    ScreenDesktop& desktop_;
    Screen& screen_;
    Window* w_;
    Menu& menu_;
    std::vector<Rect> titles_;
    std::vector<Level> levels_;
    Painter image_;  // what the frame shows: bar, client pixels, popups
    bool shown_ = false;         // an image has been shown
    std::vector<Rect> popups_;   // the popups on the image shown last
    int scale_ = 0, width_ = 0, height_ = 0;
    int title_ = -1;
    bool open_ = false;
    bool end_ = false, closeAfter_ = false;
    int chosen_ = 0;
    int deepestWithMouse_ = -1;
};

}  // namespace

int MenuTitleByMnemonic(const Menu& menu, int ch) {
    for (std::size_t i = 0; i < menu.items.size(); ++i)
        if (!menu.items[i].separator && MnemonicOf(menu.items[i].text) == ch) return int(i);
    return -1;
}

int MenuTitleAt(Painter& measure, const Menu& menu, int x) {
    std::vector<Rect> titles = TitleRects(measure, menu);
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (x >= titles[i].left && x < titles[i].right) return int(i);
    return -1;
}

const Bitmap& Frame::Bar() {
    bar_.Resize(std::max(w_->normalWidth, 1), MenuBarHeight, Scale());
    if (w_->menu) DrawMenuBar(bar_, *w_->menu, -1, bar_.Width());
    return *bar_.Pixels();
}

int Frame::TrackMenu(std::uintptr_t how) {
    Window* w = w_;
    if (!w->menu || w->menu->items.empty() || !w->visible || w->minimized) return 0;
    core::MenuTaken();
    Tracker t(*this, w);
    int chosen = t.Run(how);
    // The press that left the menu was the menu's; so is its release, which
    // comes later.
    swallowUp_ = t.endPress;
    desktop_.TheScreen().ShowFrame(w, nullptr);
    return chosen;
}

}  // namespace plat::ui

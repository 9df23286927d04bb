// box.cpp - the message box: its caption, a drawn error, warning or
// information icon, the text cut into lines, and its buttons.
//
// A dialog of its own (panel.cpp) with push buttons; the first is the
// default, Escape and closing choose the last. Depends on the dialog and its
// buttons (widgets.h). Does not log (the core does).
#include "widgets.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {
namespace {

void ThickLine(Painter& c, double x0, double y0, double x1, double y1, double half, std::uint32_t rgb) {
    double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    double nx = -dy / len * half, ny = dx / len * half;
    c.Triangle(x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, rgb);
    c.Triangle(x0 + nx, y0 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny, rgb);
}

void DrawBoxIcon(Painter& c, int x, int y, BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Error:
        c.Disc(x + 16, y + 16, 15.5, 0x800000);
        c.Disc(x + 16, y + 16, 14.3, 0xFF0000);
        ThickLine(c, x + 10, y + 10, x + 22, y + 22, 1.8, 0xFFFFFF);
        ThickLine(c, x + 22, y + 10, x + 10, y + 22, 1.8, 0xFFFFFF);
        break;
    case BoxIcon::Warning:
        c.Triangle(x + 16, y + 1, x + 31.5, y + 30, x + 0.5, y + 30, 0x000000);
        c.Triangle(x + 16, y + 4, x + 29, y + 28.5, x + 3, y + 28.5, 0xFFFF00);
        c.Fill({x + 15, y + 11, x + 18, y + 22}, 0x000000);
        c.Fill({x + 15, y + 24, x + 18, y + 27}, 0x000000);
        break;
    case BoxIcon::Information:
        c.Disc(x + 16, y + 16, 15.5, 0x404040);
        c.Disc(x + 16, y + 16, 14.3, 0xFFFFFF);
        c.Disc(x + 16.5, y + 8.5, 2.3, 0x0000FF);
        c.Fill({x + 15, y + 13, x + 19, y + 25}, 0x0000FF);
        c.Fill({x + 13, y + 13, x + 15, y + 15}, 0x0000FF);
        c.Fill({x + 13, y + 24, x + 21, y + 26}, 0x0000FF);
        break;
    case BoxIcon::None: break;
    }
}

// The text cut into lines no wider than `width`, at its line breaks and
// between words.
std::vector<std::string> Wrap(Painter& c, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        std::size_t i = 0;
        while (i <= para.size()) {
            std::size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string tried = line.empty() ? word : line + " " + word;
            if (!line.empty() && c.TextWidth(tried) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

class BoxDialog : public Dialog {
public:
    BoxDialog(ScreenDesktop& desktop, const std::string& text, BoxIcon icon, const std::vector<std::string>& buttons)
        : Dialog(desktop), text_(text), icon_(icon), buttons_(buttons) {}

    int Ask(Window* owner, const char* caption) {
        lines_ = Wrap(painter, text_, 420);
        lineH_ = painter.TextHeight() + 2;
        int textW = 0;
        for (const std::string& l : lines_) textW = std::max(textW, painter.TextWidth(l));
        int textH = int(lines_.size()) * lineH_;
        int iconW = icon_ == BoxIcon::None ? 0 : 32 + 14;
        int contentH = std::max(textH, icon_ == BoxIcon::None ? 0 : 32);
        int n = int(buttons_.size());
        int buttonsW = n * ButtonW + (n - 1) * 6;
        int w = std::max({12 + iconW + textW + 18, buttonsW + 24, 150,
                          painter.TextWidth(caption ? caption : "") + 80});
        iconX_ = 12;
        iconY_ = 14 + (contentH - 32) / 2;
        textX_ = 12 + iconW;
        textY_ = 14 + (contentH - textH) / 2;
        int by = 14 + contentH + 16;
        int x = (w - buttonsW) / 2;
        for (int i = 0; i < n; ++i, x += ButtonW + 6)
            Add<Button>(Rect{x, by, x + ButtonW, by + ButtonH}, buttons_[std::size_t(i)], 100 + i, i == 0);
        result_ = n - 1;
        Show(owner, caption, w, by + ButtonH + 12);
        return result_;
    }

private:
    void DrawExtra() override {
        DrawBoxIcon(painter, iconX_, iconY_, icon_);
        for (std::size_t i = 0; i < lines_.size(); ++i)
            painter.Text(textX_, textY_ + int(i) * lineH_, lines_[i], colour::Text);
    }
    void OnCommand(int id) override {
        result_ = id == IdCancel ? int(buttons_.size()) - 1 : id - 100;
        Finish();
    }

    std::string text_;
    BoxIcon icon_;
    std::vector<std::string> buttons_;
    std::vector<std::string> lines_;
    int lineH_ = 14, iconX_ = 0, iconY_ = 0, textX_ = 0, textY_ = 0, result_ = 0;
};

}  // namespace

int AskBox(ScreenDesktop& desktop, Window* owner, const std::string& text, const char* caption, BoxIcon icon,
           const std::vector<std::string>& buttons) {
    BoxDialog box(desktop, text, icon, buttons);
    return box.Ask(owner, caption);
}

void ScreenDesktop::MessageBox(Window* owner, const char* text, const char* caption, BoxIcon icon) {
    AskBox(*this, owner, text ? text : "", caption ? caption : "", icon, {"OK"});
}

}  // namespace plat::ui
